// SPDX-License-Identifier: MIT
#include "commands/manuscript/manuscript.hpp"

#include "commands/manuscript/common.hpp"
#include "utils/project_path.hpp"
#include "utils/text_file.hpp"
#include "utils/unicode.hpp"

namespace vorlith {

namespace {

// Loads a project's manuscript from its database rows and text files and reshapes it for different
// readers. `get_manuscript_files` does the loading: it walks the chapters by `order_index`, reads
// each chapter's own file, then its scenes' files, and returns one flat list. The raw text, plain
// text and export forms are each built from that list, and they tell a chapter from a scene by
// whether `scene_id` is set. They rely on a chapter's entry standing directly before those of its
// scenes.
constexpr std::string_view chapter_separator = "\n\n---\n\n";
constexpr std::string_view scene_joint = "\n\n";

/// The columns every reader takes of a chapter or scene row.
struct StoredFile {
    std::string id;
    std::string title;
    std::string file_path;
};

// Reads by position, so both SELECTs that use it must keep the order id, title, file_path.
StoredFile read_stored_file(db::Row& row) {
    return StoredFile{.id = row.text(0), .title = row.text(1), .file_path = row.text(2)};
}

Result<std::vector<StoredFile>> chapter_files(db::Connection& connection, std::string_view project_id) {
    return connection.query_rows(
        "SELECT id, title, file_path FROM chapters WHERE project_id = ?1 ORDER BY order_index ASC",
        {project_id}, read_stored_file);
}

/// The scene rows of one chapter, through a statement prepared once for the whole manuscript.
Result<std::vector<StoredFile>> scene_files(db::Statement& scenes, std::string_view chapter_id) {
    if (Result<void> bound = scenes.bind({chapter_id}); !bound) {
        return bound.error();
    }
    std::vector<StoredFile> files;
    for (;;) {
        Result<bool> has_row = scenes.step();
        if (!has_row) {
            return has_row.error();
        }
        // No further row ends the list, so a chapter without scenes yields an empty vector and not
        // an error.
        if (!*has_row) {
            return files;
        }
        db::Row row = scenes.row();
        StoredFile file = read_stored_file(row);
        // A failed column read shows up only in the row's own error, so it is checked after all
        // three columns are read and before the file is kept.
        if (row.error()) {
            return *row.error();
        }
        files.push_back(std::move(file));
    }
}

Result<db::Statement> prepare_scene_query(db::Connection& connection) {
    return connection.prepare(
        "SELECT id, title, file_path FROM scenes WHERE chapter_id = ?1 ORDER BY order_index ASC");
}

/// Appends the scene blocks behind a scene break once the chapter has more than headings.
void append_scene_blocks(ExportChapter& chapter, std::vector<Block> scene_blocks) {
    // A chapter holding only its title heading gets no break, so its first scene follows the title
    // directly. With a heading and a paragraph, one break goes in between, unless the blocks
    // already end in one. A true `has_body` also means that `blocks` is not empty, which makes
    // `back()` valid.
    const bool has_body = std::any_of(chapter.blocks.begin(), chapter.blocks.end(), [](const Block& block) {
        return !std::holds_alternative<Block::Heading>(block.value);
    });
    if (has_body && !std::holds_alternative<Block::SceneBreak>(chapter.blocks.back().value)) {
        chapter.blocks.push_back(Block{Block::SceneBreak{}});
    }
    std::move(scene_blocks.begin(), scene_blocks.end(), std::back_inserter(chapter.blocks));
}

} // namespace

void to_json(json& out, const ManuscriptText& text) {
    out = json::object();
    out["chapterId"] = text.chapter_id;
    out["sceneId"] = text.scene_id ? json(*text.scene_id) : json(nullptr);
    out["title"] = text.title;
    out["text"] = text.text;
}

// The manuscript loader reads its files through here too, so paths stored in the database pass the
// same resolution as paths given by a caller.
Result<std::string> read_chapter_content(std::string_view project_path, std::string_view file_path) {
    Result<std::filesystem::path> file = resolve_project_file(project_path, file_path);
    if (!file) {
        return file.error();
    }
    return read_text_file(*file);
}

Result<std::string> get_full_manuscript(std::string_view project_id, std::string_view project_path) {
    Result<std::vector<ManuscriptFile>> files = get_manuscript_files(project_id, project_path);
    if (!files) {
        return files.error();
    }
    std::string manuscript;
    std::string chapter;
    // Trims only the end of the collected text and does not clear `chapter`; the loop replaces it
    // when the next chapter starts.
    const auto end_chapter = [&] {
        manuscript.append(trim_white_space_end(chapter)).append(chapter_separator);
    };
    for (std::size_t index = 0; index < files->size(); ++index) {
        ManuscriptFile& file = (*files)[index];
        if (file.scene_id) {
            chapter.append(scene_joint).append(file.content);
            continue;
        }
        // A chapter is closed when the next one begins; the first entry has nothing before it to
        // close.
        if (index > 0) {
            end_chapter();
        }
        chapter = std::move(file.content);
    }
    // The last chapter has no successor to close it. Chapter "A" with scene "B", then chapter "C",
    // gives "A\n\nB\n\n---\n\nC\n\n---\n\n"; a project without chapters gives an empty text.
    if (!files->empty()) {
        end_chapter();
    }
    return manuscript;
}

Result<std::vector<ManuscriptFile>> get_manuscript_files(std::string_view project_id,
                                                         std::string_view project_path) {
    return db::with_project_connection(
        project_path, [&](db::Connection& connection) -> Result<std::vector<ManuscriptFile>> {
            Result<std::vector<StoredFile>> chapters = chapter_files(connection, project_id);
            if (!chapters) {
                return chapters.error();
            }
            Result<db::Statement> scenes = prepare_scene_query(connection);
            if (!scenes) {
                return scenes.error();
            }
            std::vector<ManuscriptFile> files;
            for (StoredFile& chapter : *chapters) {
                Result<std::string> text = read_chapter_content(project_path, chapter.file_path);
                if (!text) {
                    return text.error();
                }
                // The id is copied, not moved, because the scene query and the scene entries below
                // still need it.
                files.push_back(
                    {chapter.id, std::nullopt, std::move(chapter.title), std::move(text).value()});
                Result<std::vector<StoredFile>> chapter_scenes = scene_files(*scenes, chapter.id);
                if (!chapter_scenes) {
                    return chapter_scenes.error();
                }
                for (StoredFile& scene : *chapter_scenes) {
                    Result<std::string> scene_text = read_chapter_content(project_path, scene.file_path);
                    if (!scene_text) {
                        return scene_text.error();
                    }
                    files.push_back({chapter.id, std::move(scene.id), std::move(scene.title),
                                     std::move(scene_text).value()});
                }
            }
            return files;
        });
}

Result<std::vector<ManuscriptText>> get_manuscript_texts(std::string_view project_id,
                                                         std::string_view project_path) {
    Result<std::vector<ManuscriptFile>> files = get_manuscript_files(project_id, project_path);
    if (!files) {
        return files.error();
    }
    std::vector<ManuscriptText> texts;
    texts.reserve(files->size());
    for (ManuscriptFile& file : *files) {
        // The first three members are moved out, while `content` stays in place for the conversion
        // to read.
        texts.push_back({std::move(file.chapter_id), std::move(file.scene_id), std::move(file.title),
                         manuscript_to_plain_text(file.content)});
    }
    return texts;
}

Result<std::vector<ExportChapter>> get_manuscript_chapters(std::string_view project_id,
                                                           std::string_view project_path) {
    Result<std::vector<ManuscriptFile>> files = get_manuscript_files(project_id, project_path);
    if (!files) {
        return files.error();
    }
    std::vector<ExportChapter> chapters;
    for (const ManuscriptFile& file : *files) {
        if (!file.scene_id) {
            chapters.push_back(chapter_with_title(file.title, file.content));
            continue;
        }
        std::vector<Block> scene_blocks = parse_blocks(file.content);
        // A scene without blocks adds nothing, not even a break. The second check keeps `back()`
        // from being called on an empty list. Scene titles are not used here.
        if (!scene_blocks.empty() && !chapters.empty()) {
            append_scene_blocks(chapters.back(), std::move(scene_blocks));
        }
    }
    return chapters;
}

} // namespace vorlith
