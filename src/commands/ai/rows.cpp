// SPDX-License-Identifier: MIT
#include "commands/ai/ai.hpp"
#include "commands/ai/chat.hpp"
#include "commands/ai/dev_edit.hpp"
#include "commands/ai/editing.hpp"
#include "commands/ai/findings.hpp"
#include "commands/ai/generation.hpp"
#include "commands/ai/scaffold.hpp"

#include "core/bind.hpp"

#include <iostream>

namespace vorlith {

namespace {

// The save rows print their progress line on standard output.

Result<void> save_story_bible_row(std::string_view project_id, std::string_view project_path,
                                  std::string_view content) {
    // save_story_bible takes an output stream as its fourth argument, which no key of the command
    // can supply. This wrapper fixes it to std::cout and leaves three parameters, one for each key
    // in the table.
    return save_story_bible(project_id, project_path, content, std::cout);
}

// Has the same shape as the wrapper above: the three parameters stand in the order of the keys
// projectId, projectPath and content in its row, and the result of the save is passed on
// unchanged, so a failure reaches the command's caller.
Result<void> save_author_blueprint_row(std::string_view project_id, std::string_view project_path,
                                       std::string_view content) {
    return save_author_blueprint(project_id, project_path, content, std::cout);
}

} // namespace

// Ties each command name to the function that answers it, with one key for each parameter, in the
// order of the parameters. That order differs between commands: get_ai_suggestion starts with
// chapterId and projectPath, while copy_edit starts with projectId, projectPath and chapterId.
// Many neighbouring parameters are string views, so two swapped keys have the same type and would
// hand a function the wrong text without any type mismatch. When a function gains or loses a
// parameter, its row must change with it.
std::span<const CommandRow> ai_command_rows() {
    // The array is static because the returned span only points at it; a local array would be gone
    // once the function returns. It is filled on the first call, which C++ guards against
    // concurrent callers. The binder differs by row: commands that post to the service, such as
    // scaffold_chat and ai_generate_pitch, use bind_transfer, while reading and saving the story
    // bible and blueprint use plain bind. scaffold_chat keeps keys for the project id and path,
    // although it ignores both, because its signature still has them.
    static const CommandRow rows[] = {
        // the chat turn, under both of its names
        bind_transfer("ai_chat", ai::ai_chat, key("projectId"), key("projectPath"), key("message"),
                      key("contextScope"), key("chapterId"), key("apiKey"), key("model"), key("chatId"),
                      key("includeStoryBible"), key("includeAuthorBlueprint")),
        bind_transfer("ai_chat_stream", ai::ai_chat, key("projectId"), key("projectPath"), key("message"),
                      key("contextScope"), key("chapterId"), key("apiKey"), key("model"), key("chatId"),
                      key("includeStoryBible"), key("includeAuthorBlueprint")),
        // one turn of the scaffolding conversation
        bind_transfer("scaffold_chat", ai::scaffold_chat, key("projectId"), key("projectPath"),
                      key("message"), key("conversationHistory"), key("systemPrompt"), key("model"),
                      key("apiKey")),
        // the editing passes
        bind_transfer("copy_edit", ai::copy_edit, key("projectId"), key("projectPath"), key("chapterId"),
                      key("chapterContent"), key("apiKey"), key("model")),
        bind_transfer("line_edit", ai::line_edit, key("projectId"), key("projectPath"), key("text"),
                      key("includeAuthorBlueprint"), key("apiKey"), key("model"), key("contextParagraph"),
                      key("storyBible"), key("userInstruction"), key("jsonFormat")),
        bind_transfer("get_ai_suggestion", ai::get_ai_suggestion, key("chapterId"), key("projectPath"),
                      key("selection"), key("prompt"), key("apiKey"), key("model"), key("chapterContent")),
        bind_transfer("get_autocomplete_suggestions", ai::get_autocomplete_suggestions, key("projectId"),
                      key("projectPath"), key("chapterTitle"), key("contextText"), key("systemPrompt"),
                      key("model"), key("userToken")),
        // the developmental edit, its history and the follow-up questions
        bind_transfer("developmental_edit", ai::developmental_edit, key("projectId"), key("projectPath"),
                      key("scope"), key("chapterId"), key("apiKey"), key("model")),
        bind_async("get_dev_edit_history", ai::get_dev_edit_history, key("projectPath")),
        bind_transfer("dev_edit_follow_up", ai::dev_edit_follow_up, key("projectId"), key("projectPath"),
                      key("editId"), key("editContent"), key("conversation"), key("message"), key("apiKey"),
                      key("model")),
        // story bible and author blueprint texts
        bind("get_story_bible", read_story_bible, key("projectId"), key("projectPath")),
        bind("save_story_bible", save_story_bible_row, key("projectId"), key("projectPath"), key("content")),
        bind("get_author_blueprint", read_author_blueprint, key("projectId"), key("projectPath")),
        bind("save_author_blueprint", save_author_blueprint_row, key("projectId"), key("projectPath"),
             key("content")),
        // texts the service writes from the whole manuscript
        bind_transfer("generate_story_bible", ai::generate_story_bible, key("projectId"), key("projectPath"),
                      key("apiKey"), key("model")),
        bind_transfer("generate_author_blueprint", ai::generate_author_blueprint, key("projectId"),
                      key("projectPath"), key("apiKey"), key("model")),
        bind_transfer("ai_generate_pitch", ai::ai_generate_pitch, key("projectId"), key("projectPath"),
                      key("apiKey"), key("model"), key("pitchType")),
        bind_transfer("ai_generate_synopsis", ai::ai_generate_synopsis, key("projectId"), key("projectPath"),
                      key("apiKey"), key("model"), key("synopsisType")),
        bind_transfer("ai_generate_query_letter", ai::ai_generate_query_letter, key("projectId"),
                      key("projectPath"), key("apiKey"), key("model"), key("bookTitle"), key("wordCount"),
                      key("genre"), key("authorBio"), key("compTitles")),
        // answers read out of JSON inside the service's text
        bind_transfer("grammar_check", ai::grammar_check, key("projectPath"), key("text"), key("locale"),
                      key("apiKey"), key("model")),
        bind_transfer("ai_find_comp_titles", ai::ai_find_comp_titles, key("projectId"), key("projectPath"),
                      key("apiKey"), key("model"), key("genre"), key("themes")),
        bind_transfer("ai_analyze_query_response", ai::ai_analyze_query_response, key("responseText"),
                      key("apiKey"), key("model")),
    };
    // The span takes its length from the array type, so a row added above is included with no
    // count to update.
    return rows;
}

} // namespace vorlith
