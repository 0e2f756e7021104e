// SPDX-License-Identifier: MIT
#include "commands/manuscript/manuscript.hpp"

#include "commands/manuscript/common.hpp"
#include "manuscript_text/manuscript_text.hpp"
#include "utils/fs_atomic.hpp"
#include "utils/project_path.hpp"
#include "utils/text_file.hpp"
#include "utils/time.hpp"
#include "utils/uuid.hpp"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <vector>

namespace vorlith {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view revision_author = "Writer";

/// What a save needs of the chapter or scene row whose file it replaces.
struct SaveSubject {
    std::string file_path;
    std::string project_id;
    std::string chapter_id; // the chapter the revision is filed under
    std::string change_description;
    // The row's values before the save, put back when the file cannot be written.
    std::optional<std::int64_t> word_count;
    std::optional<std::string> updated_at;
};

/// A revision row about to be inserted.
struct Revision {
    std::string_view project_id;
    std::string_view chapter_id;
    std::string_view content_snapshot;
    std::string_view change_description;
    std::uint32_t word_count = 0;
    std::string_view created_at;
};

Result<void> insert_revision(db::Connection& connection, const Revision& revision) {
    Result<std::size_t> inserted = connection.execute(
        "INSERT INTO revisions (id, project_id, chapter_id, content_snapshot, change_description, "
        "word_count, "
        "created_at, author) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        {new_uuid_v4(), revision.project_id, revision.chapter_id, revision.content_snapshot,
         revision.change_description, revision.word_count, revision.created_at, revision_author});
    if (!inserted) {
        return inserted.error();
    }
    // Only the newest revisions of the chapter stay; a failure to prune is not the caller's concern. The
    // older ones are found in the chapter's index alone, without reading a row.
    (void)connection.execute(
        "DELETE FROM revisions WHERE rowid IN (SELECT rowid FROM revisions WHERE chapter_id = ?1 "
        "ORDER BY created_at DESC LIMIT -1 OFFSET ?2)",
        {revision.chapter_id, revisions_kept_per_chapter});
    return {};
}

/// The word counts of the texts the latest saves wrote, by file: the save that follows finds there the
/// text it replaces and need not count it again. A file changed since on disk holds another text and is
/// counted anew.
class SavedWordCounts {
public:
    std::optional<std::uint32_t> find(const fs::path& file, std::string_view text) {
        std::lock_guard lock(m_mutex);
        const auto found = std::find_if(m_saved.begin(), m_saved.end(),
                                        [&](const Saved& saved) { return saved.file == file; });
        if (found == m_saved.end() || found->text != text) {
            return std::nullopt;
        }
        return found->words;
    }

    void remember(const fs::path& file, std::string_view text, std::uint32_t words) {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_saved, [&](const Saved& saved) { return saved.file == file; });
        if (m_saved.size() == kept_files) {
            m_saved.pop_back();
        }
        m_saved.insert(m_saved.begin(), Saved{file, std::string(text), words});
    }

private:
    struct Saved {
        fs::path file;
        std::string text;
        std::uint32_t words = 0;
    };
    /// A writer moves between a few chapters and scenes at a time.
    static constexpr std::size_t kept_files = 8;

    std::mutex m_mutex;
    std::vector<Saved> m_saved; // most recent first
};

SavedWordCounts& saved_word_counts() {
    static SavedWordCounts counts;
    return counts;
}

std::uint32_t count_words_of(const fs::path& file, std::string_view text) {
    const std::optional<std::uint32_t> saved = saved_word_counts().find(file, text);
    return saved ? *saved : count_body_words(text);
}

/// Work run on the save helper thread while the caller does its own part. Waited for when it goes out of
/// scope, so the work never outlives what it was given.
template <class Value> class HelperTask {
public:
    template <class Work> explicit HelperTask(Work&& work) {
        std::packaged_task<Value()> task(std::forward<Work>(work));
        m_done = task.get_future();
        asio::post(helper(), std::move(task));
    }
    HelperTask(const HelperTask&) = delete;
    HelperTask& operator=(const HelperTask&) = delete;
    ~HelperTask() {
        if (m_done.valid()) {
            m_done.wait();
        }
    }

    Value take() { return m_done.get(); }

private:
    /// One thread is enough: the saves of one project take turns on its connection. A child forked from
    /// this process has none of its threads, so it starts a helper of its own; the parent's is left as it
    /// is, since destroying it would wait for a thread that is not there.
    static asio::thread_pool& helper() {
        struct Helper {
            pid_t process;
            asio::thread_pool pool{1};
        };
        static std::mutex lock;
        static Helper* current = nullptr;
        std::lock_guard guard(lock);
        if (current == nullptr || current->process != ::getpid()) {
            current = new Helper{::getpid()};
        }
        return current->pool;
    }

    std::future<Value> m_done;
};

/// The text the save replaces: empty when the file does not exist yet. A file that exists but cannot be
/// read is refused, because overwriting it would lose its text without a revision.
Result<std::string> previous_text(const fs::path& file) {
    Result<std::optional<std::string>> old_text = read_text_file_if_present(file);
    if (!old_text) {
        return fail(
            fmt::format("Not saved, the existing file was left as it is: {}", old_text.error().message));
    }
    return old_text->value_or(std::string());
}

/// What storing a save left in the database: whether the row took the new count, and that count.
struct StoredSave {
    Result<std::size_t> updated;
    std::uint32_t new_words = 0;
};

/// Keeps the text `file` holds as a revision when it had words and differs from `content`, and sets the
/// row's word count and time stamp with `update_sql` (?1 count, ?2 time, ?3 id), in one transaction. Fails
/// without a change when the old text cannot be read, the revision cannot be stored or the transaction
/// cannot commit; a failed update alone still commits the revision.
Result<StoredSave> store_save(db::Connection& connection, const fs::path& file, const SaveSubject& subject,
                              std::string_view content, std::string_view update_sql,
                              std::string_view row_id) {
    const std::string now = now_rfc3339();
    Result<std::string> old_text = previous_text(file);
    if (!old_text) {
        return old_text.error();
    }
    // An unchanged text needs no revision, so its words are not counted.
    const std::uint32_t old_words = *old_text == content ? 0 : count_words_of(file, *old_text);
    Result<db::Transaction> transaction = db::Transaction::begin(connection, db::TransactionKind::Immediate);
    if (!transaction) {
        return transaction.error();
    }
    if (old_words > 0) {
        Result<void> kept = insert_revision(connection, {.project_id = subject.project_id,
                                                         .chapter_id = subject.chapter_id,
                                                         .content_snapshot = *old_text,
                                                         .change_description = subject.change_description,
                                                         .word_count = old_words,
                                                         .created_at = now});
        if (!kept) {
            return kept.error();
        }
    }
    const std::uint32_t new_words = count_body_words(content);
    Result<std::size_t> updated = connection.execute(update_sql, {new_words, now, row_id});
    if (Result<void> committed = transaction->commit(); !committed) {
        return committed.error();
    }
    return StoredSave{std::move(updated), new_words};
}

/// Saves `content` to the file of the row: the revision and the row are stored (see `store_save`) before
/// the file is replaced, so a save cut short anywhere leaves the old text in the file or in a revision.
/// The database work runs on the helper thread while this one writes and syncs the new text beside the
/// file; the connection stays this caller's, whose lock it holds, and only the helper uses it meanwhile.
/// A failed update still keeps the revision and writes the file, then answers its error.
Result<void> replace_text(db::Connection& connection, std::string_view project_path,
                          const SaveSubject& subject, std::string_view content, std::string_view update_sql,
                          std::string_view row_id) {
    Result<fs::path> file = resolve_project_file(project_path, subject.file_path);
    if (!file) {
        return file.error();
    }
    HelperTask<Result<StoredSave>> storing(
        [&] { return store_save(connection, *file, subject, content, update_sql, row_id); });
    Result<StagedFile> staged = StagedFile::write(*file, content);
    Result<StoredSave> stored = storing.take();
    if (!stored) {
        return stored.error();
    }
    if (Result<void> written = staged ? staged->replace() : Result<void>(staged.error()); !written) {
        if (stored->updated) {
            // The old text is still the file's: so are its count and time stamp.
            const db::Param old_count =
                subject.word_count ? db::Param(*subject.word_count) : db::Param(nullptr);
            (void)connection.execute(update_sql, {old_count, subject.updated_at, row_id});
        }
        return written;
    }
    saved_word_counts().remember(*file, content, stored->new_words);
    if (!stored->updated) {
        return stored->updated.error();
    }
    return {};
}

} // namespace

Result<void> save_chapter_content(std::string_view chapter_id, std::string_view project_path,
                                  std::string_view content) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<void> {
        Result<SaveSubject> subject = connection.query_row(
            "SELECT file_path, project_id, title, CAST(word_count AS INTEGER), CAST(updated_at AS TEXT) "
            "FROM chapters WHERE id = ?1",
            {chapter_id}, [&](db::Row& row) {
                return SaveSubject{.file_path = row.text(0),
                                   .project_id = row.text(1),
                                   .chapter_id = std::string(chapter_id),
                                   .change_description = fmt::format("Edited {}", row.text(2)),
                                   .word_count = row.optional_int64(3),
                                   .updated_at = row.optional_text(4)};
            });
        if (!subject) {
            return subject.error();
        }
        return replace_text(connection, project_path, *subject, content,
                            "UPDATE chapters SET word_count = ?1, updated_at = ?2 WHERE id = ?3", chapter_id);
    });
}

Result<void> save_scene_content(std::string_view scene_id, std::string_view project_path,
                                std::string_view content) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<void> {
        Result<SaveSubject> subject = connection.query_row(
            "SELECT file_path, project_id, chapter_id, title, CAST(word_count AS INTEGER), "
            "CAST(updated_at AS TEXT) FROM scenes WHERE id = ?1",
            {scene_id}, [](db::Row& row) {
                return SaveSubject{.file_path = row.text(0),
                                   .project_id = row.text(1),
                                   .chapter_id = row.text(2),
                                   .change_description = fmt::format("Edited scene {}", row.text(3)),
                                   .word_count = row.optional_int64(4),
                                   .updated_at = row.optional_text(5)};
            });
        if (!subject) {
            return subject.error();
        }
        return replace_text(connection, project_path, *subject, content,
                            "UPDATE scenes SET word_count = ?1, updated_at = ?2 WHERE id = ?3", scene_id);
    });
}

Result<void> create_labeled_revision(std::string_view project_path, std::string_view chapter_id,
                                     std::string_view content_snapshot, std::string_view change_description) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<void> {
        Result<std::string> project_id =
            connection.query_row("SELECT project_id FROM chapters WHERE id = ?1", {chapter_id},
                                 [](db::Row& row) { return row.text(0); });
        if (!project_id) {
            return project_id.error();
        }
        // The insert and the retention that follows it commit together.
        Result<db::Transaction> transaction =
            db::Transaction::begin(connection, db::TransactionKind::Immediate);
        if (!transaction) {
            return transaction.error();
        }
        Result<void> kept = insert_revision(connection, {.project_id = *project_id,
                                                         .chapter_id = chapter_id,
                                                         .content_snapshot = content_snapshot,
                                                         .change_description = change_description,
                                                         .word_count = count_body_words(content_snapshot),
                                                         .created_at = now_rfc3339()});
        if (!kept) {
            return kept;
        }
        return transaction->commit();
    });
}

} // namespace vorlith
