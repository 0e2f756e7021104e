// SPDX-License-Identifier: MIT
#pragma once

// The block reader's walk over a stored file, apart from the blocks it makes, so that the word counter can
// follow the same paragraphs without reading their spans.

#include "manuscript_text/manuscript_text.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorlith::block_reader {

/// The lines of one paragraph, trailing spaces removed.
using Lines = std::span<const std::string_view>;

/// What the block rules make of a paragraph outside a code block.
enum class ParagraphKind { Note, SceneBreak, Heading, Quote, ListItem, Paragraph };

/// How the block rules read a paragraph: its kind, and where its inline text begins in its first line.
struct ParagraphShape {
    ParagraphKind kind = ParagraphKind::Paragraph;
    /// The first line behind the block's marker (empty for a note and a scene break).
    std::string_view rest;
    std::uint8_t level = 0;
    std::optional<std::uint32_t> number;
    TextAlign align = TextAlign::Left;
};

/// The first rule that matches the paragraph.
ParagraphShape shape_of(Lines lines);

/// The text that the inline reader gets: the rest of the first line, then each further line behind a
/// line-break mark (an empty line adds the mark alone).
std::string joined_block_text(std::string_view first_rest, Lines lines);

/// What the walk hands over, in text order.
class BlockSink {
public:
    virtual ~BlockSink() = default;
    /// A paragraph outside a code block.
    virtual void paragraph(Lines lines) = 0;
    /// A code block read to its end; nullopt when it holds no visible text.
    virtual void code(std::optional<Block> block) = 0;
};

/// Walks a stored file's lines into paragraphs and code blocks ("\r\n" read as "\n").
void walk_paragraphs(std::string_view text, BlockSink& sink);

} // namespace vorlith::block_reader
