# SPDX-License-Identifier: MIT
# The offline checker's lexicon table, generated at build time: gen_lexicon reads Debian's word lists
# (packages scowl, hunspell-en-us, wordnet-base) and the checker's tables in data/grammar into one binary
# table, embedded by a generated source; nothing is read at run time.
#   vorlith_generate_lexicon(ROOT SOURCE_VAR): builds gen_lexicon from ROOT and sets SOURCE_VAR to the
#   generated source that holds the table.
set(VORLITH_SCOWL_DIR /usr/share/dict/scowl CACHE PATH "SCOWL word lists (package scowl)")
set(VORLITH_HUNSPELL_DIR /usr/share/hunspell CACHE PATH "Hunspell en_US lists (package hunspell-en-us)")
set(VORLITH_WORDNET_DIR /usr/share/wordnet CACHE PATH "WordNet database (package wordnet-base)")

function(vorlith_generate_lexicon root source_var)
  add_executable(gen_lexicon ${root}/tools/gen_lexicon.cpp ${root}/src/grammar/text.cpp)
  target_include_directories(gen_lexicon PRIVATE ${root}/src)
  target_compile_options(gen_lexicon PRIVATE -Wall -Wextra -Werror)
  target_link_libraries(gen_lexicon PRIVATE ICU::uc fmt::fmt)
  set(out ${CMAKE_BINARY_DIR}/lexicon)
  file(GLOB tables CONFIGURE_DEPENDS ${root}/data/grammar/*.tsv)
  add_custom_command(
    OUTPUT ${out}/lexicon.cpp ${out}/lexicon.bin
    COMMAND gen_lexicon ${VORLITH_SCOWL_DIR} ${VORLITH_HUNSPELL_DIR} ${VORLITH_WORDNET_DIR} ${root}/data/grammar
      ${out}
    DEPENDS gen_lexicon ${tables}
    DEPFILE ${out}/lexicon.d
    COMMENT "Building the offline checker's lexicon"
    VERBATIM)
  set_source_files_properties(${out}/lexicon.cpp PROPERTIES OBJECT_DEPENDS ${out}/lexicon.bin
    SKIP_UNITY_BUILD_INCLUSION ON)
  set(${source_var} ${out}/lexicon.cpp PARENT_SCOPE)
endfunction()
