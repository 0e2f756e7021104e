// SPDX-License-Identifier: MIT
// The submission log, the agent address book and the A/B variants: what updates keep and clear, the
// conversion rate of a variant, the list orders and references, and the analytics of the submissions.
#include "commands/planning/planning_fixture.hpp"

#include "utils/time.hpp"

#include <fmt/format.h>

#include <optional>

namespace vorlith {
namespace {

// Runs the commands for submissions, agent contacts and A/B variants on the fixture's project
// database and compares stored rows, statement texts and computed rates with exact values. Small
// helpers fill in the arguments a case doesn't care about, make fully set records and find a
// record again by id. Variants need a query letter, so they share one that is created on demand
// and remembered by the fixture. Rates are compared as printed JSON, which fixes both their digits
// and their type. The analytics are calculated from the same submission rows that the other tests
// list.
class Submissions : public PlanningFixture {
protected:
    /// The id of a query letter of the project, made on first use.
    const json& letter() {
        // The id is kept even if the letter is later deleted, so after a delete this still returns
        // the old id and does not make a new letter. Test cases don't share it, because GoogleTest
        // builds a fresh fixture object for each one.
        if (m_letter.is_null()) {
            m_letter = create("create_query_letter", {{"title", "Letter"}, {"content", "x"}})["id"];
        }
        return m_letter;
    }

    json submission(std::string_view agent, std::string_view date) {
        // No letter is named here, so query_letter_id stays null; a test that needs the link has
        // to call the command itself.
        return create("create_query_submission",
                      {{"agentName", agent}, {"agentEmail", "agent@example.com"}, {"submissionDate", date}});
    }

    json variant(std::string_view group, std::string_view name, const std::string& owner) {
        // The project id is passed by hand because the owner may be a project other than the
        // fixture's. The letter still belongs to the fixture's project, and the command accepts
        // that mix.
        return ok("create_ab_test_variant", {{"projectId", owner},
                                             {"projectPath", project_path},
                                             {"variantGroupId", group},
                                             {"variantName", name},
                                             {"queryLetterId", letter()}});
    }

    json variants(std::string_view group) {
        // The group id is the whole filter: no project id is sent, so variants of other projects
        // in the same database are returned as well.
        return ok("get_ab_test_variants", {{"variantGroupId", group}, {"projectPath", project_path}});
    }

    // The counts are taken by value, so adding the id and the path doesn't alter the caller's
    // object. Keys the caller leaves out stay out, which is what lets a test tell a missing count
    // from a zero.
    void update_stats(const json& id, json counts) {
        counts["variantId"] = id;
        counts["projectPath"] = project_path;
        EXPECT_EQ(ok("update_ab_test_stats", counts), nullptr);
    }

    /// The stored record of `list` whose id is `id`.
    json stored(std::string_view name, const json& id) {
        for (const json& record : list(name)) {
            if (record["id"] == id) {
                return record;
            }
        }
        // JSON null stands for "not listed", so a caller has to know the row exists before it
        // indexes the result.
        return nullptr;
    }

    /// The variant of `group` whose id is `id`.
    json stored_in_group(std::string_view group, const json& id) {
        // Variants are read by group and not by project, hence a lookup separate from stored().
        // Searching by id matters because a group may hold several variants with the same name.
        for (const json& record : variants(group)) {
            if (record["id"] == id) {
                return record;
            }
        }
        return nullptr;
    }

    /// The id of a submission with every column set.
    json full_submission() {
        const json id = submission("Agent", "2026-01-02")["id"];
        // Each optional column gets a value so that a later update that leaves it out visibly
        // clears it; on a column that was null from the start, clearing and keeping would look the
        // same.
        ok("update_query_submission", {{"submissionId", id},
                                       {"projectPath", project_path},
                                       {"status", "partial_request"},
                                       {"responseDate", "2026-01-20"},
                                       {"responseType", "personalized"},
                                       {"responseNotes", "Liked it"},
                                       {"followUpDate", "2026-02-20"},
                                       {"materialsRequested", "3 chapters"},
                                       {"priority", "high"},
                                       {"notes", "Notes"}});
        // Neither the create nor the update call used here carries this column, so it is written
        // directly. It then shows that an update leaves columns outside its statement alone.
        sql("UPDATE query_submissions SET genre_match = 'Genre' WHERE id = ?", {id.get<std::string>()});
        return id;
    }

    /// The id of an agent contact with every column set and queries refused.
    json full_contact() {
        const json id =
            create("create_agent_contact",
                   {{"name", "Agent"}, {"email", "agent@example.com"}, {"agencyName", "Agency"}})["id"];
        json call = {
            {"agentId", id}, {"projectPath", project_path}, {"acceptsQueries", false}, {"rating", 5}};
        // Each text field is given its own key as its value, which keeps the nine values distinct
        // without a table of sample texts.
        for (const char* key : {"agencyName", "website", "genresRepresented", "submissionGuidelines",
                                "manuscriptWishlist", "responseTime", "queryMethod", "notes", "tags"}) {
            call[key] = key;
        }
        ok("update_agent_contact", call);
        return id;
    }

    // Null until letter() first runs, then the id of the shared letter.
    json m_letter;
};

TEST_F(Submissions, TheConversionRateFollowsTheStoredCounts) {
    const std::optional<int> none;
    // The rate is (partial + full) / submissions * 100, so 4, 1, 1 gives 2 / 4 * 100 = 50.0.
    // Dividing before multiplying shows in the last digits: 1 / 3 * 100 prints as
    // 33.33333333333333, while 100 / 3 would print as 33.333333333333336. Fewer than one
    // submission gives null, whether the count is 0, negative or never set, so there is no
    // division by zero.
    const struct {
        std::optional<int> submissions, partial, full;
        std::string_view rate;
    } cases[] = {
        {4, 1, 1, "50.0"},
        {3, 1, none, "33.33333333333333"},
        {3, none, 2, "66.66666666666666"},
        {0, none, none, "null"},
        {none, 1, 1, "null"},
        {-1, 1, 1, "null"},
    };
    for (const auto& [submissions, partial, full, rate] : cases) {
        SCOPED_TRACE(rate);
        // Each case adds another variant named "A" to the same group; the id alone tells them
        // apart.
        const json created = variant("rates", "A", project_id);
        json counts = json::object();
        for (const auto& [key, count] :
             {std::pair{"submissionsCount", submissions}, std::pair{"partialRequests", partial},
              std::pair{"fullRequests", full}}) {
            // An empty optional leaves its key out instead of sending null, so the count stays at
            // the 0 a new variant starts with. That is why the checks below fall back to
            // value_or(0).
            if (count) {
                counts[key] = *count;
            }
        }
        update_stats(created["id"], counts);
        const json stored_variant = stored_in_group("rates", created["id"]);
        // The printed form is compared so that 50.0 must come out as a real number and the digits
        // must match to the last one.
        EXPECT_EQ(stored_variant["conversion_rate"].dump(), rate);
        EXPECT_EQ(stored_variant["submissions_count"], submissions.value_or(0));
        EXPECT_EQ(stored_variant["partial_requests"], partial.value_or(0));
        EXPECT_EQ(stored_variant["full_requests"], full.value_or(0));
    }

    // A later call keeps the counters it does not give, and the rate they make.
    const json created = variant("kept", "A", project_id);
    // Two requests out of four submissions set the rate to 50.0, the value the next call has to
    // preserve.
    update_stats(created["id"], {{"submissionsCount", 4}, {"partialRequests", 1}, {"fullRequests", 1}});
    tick();
    // Just one counter is given, so the rate has to be worked out from the stored 4, 1 and 1.
    // Reading the missing ones as 0 would turn it into null.
    update_stats(created["id"], {{"rejections", 2}});
    const json after = stored_in_group("kept", created["id"]);
    EXPECT_EQ(after["conversion_rate"].dump(), "50.0");
    for (const auto& [column, count] :
         {std::pair{"submissions_count", 4}, std::pair{"partial_requests", 1}, std::pair{"full_requests", 1},
          std::pair{"rejections", 2}, std::pair{"no_responses", 0}}) {
        EXPECT_EQ(after[column], count) << column;
    }
    EXPECT_EQ(after["updated_at"], now_rfc3339());
    // Zero is a given value and not a missing one: it replaces the stored 4, and the rate drops
    // back to null although the two requests are still counted.
    update_stats(created["id"], {{"submissionsCount", 0}});
    EXPECT_EQ(stored_in_group("kept", created["id"])["conversion_rate"], nullptr);
}

// Values are bound by number, so the numbers have to follow the order in which the commands supply
// them. In SQLite the right side of SET sees the row as it was before the update, so the rate has
// to repeat each COALESCE; reading submissions_count itself would use the old count. The CAST to
// REAL is needed too, because 2 / 4 on integers is 0.
TEST_F(Submissions, UpdatesNumberTheirParametersInColumnOrder) {
    // name, email and accepts_queries go through COALESCE and keep their value on null. The other
    // columns are assigned directly, so a call that leaves one out sets it to NULL, and a caller
    // must send every optional field it wants to keep.
    EXPECT_EQ(
        planning::statement_text(command("update_agent_contact")),
        "UPDATE agent_contacts SET name = COALESCE(?1, name), agency_name = ?2, email = COALESCE(?3, email), "
        "website = ?4, genres_represented = ?5, submission_guidelines = ?6, manuscript_wishlist = ?7, "
        "response_time = ?8, accepts_queries = COALESCE(?9, accepts_queries), query_method = ?10, "
        "notes = ?11, tags = ?12, rating = ?13, updated_at = ?14 WHERE id = ?15");
    // The rate is worked out from the counts the row holds after the update, in the same statement.
    EXPECT_EQ(
        planning::statement_text(command("update_ab_test_stats")),
        "UPDATE ab_test_variants SET submissions_count = COALESCE(?1, submissions_count), "
        "partial_requests = COALESCE(?2, partial_requests), full_requests = COALESCE(?3, full_requests), "
        "rejections = COALESCE(?4, rejections), no_responses = COALESCE(?5, no_responses), "
        "conversion_rate = CASE WHEN COALESCE(?1, submissions_count) < 1 THEN NULL ELSE "
        "CAST(COALESCE(?2, partial_requests) + COALESCE(?3, full_requests) AS REAL) / "
        "COALESCE(?1, submissions_count) * 100.0 END, updated_at = ?6 WHERE id = ?7");
}

TEST_F(Submissions, UpdatesKeepAndClearAsTheirColumnsSay) {
    const json absent = json::object();
    // Status, name, email and the accepts_queries flag keep their value when the key is absent or
    // null; an empty text is stored as it is. The optional columns follow the call instead: absent
    // or null clears them, and "" stays "" and does not turn into null. The agent name and date of
    // a submission are not reached by the update, so they read as they were created.
    const struct {
        std::string_view list;
        json args;
        std::string_view column;
        json expected;
    } cases[] = {
        {"get_query_submissions", absent, "status", "partial_request"},
        {"get_query_submissions", {{"status", nullptr}}, "status", "partial_request"},
        {"get_query_submissions", {{"status", ""}}, "status", ""},
        {"get_query_submissions", {{"status", "rejected"}}, "status", "rejected"},
        {"get_query_submissions", absent, "response_date", nullptr},
        {"get_query_submissions", {{"responseDate", nullptr}}, "response_date", nullptr},
        {"get_query_submissions", {{"responseDate", ""}}, "response_date", ""},
        {"get_query_submissions", {{"responseDate", "2026-02-01"}}, "response_date", "2026-02-01"},
        {"get_query_submissions", absent, "response_type", nullptr},
        {"get_query_submissions", {{"responseType", "form"}}, "response_type", "form"},
        {"get_query_submissions", absent, "response_notes", nullptr},
        {"get_query_submissions", {{"responseNotes", ""}}, "response_notes", ""},
        {"get_query_submissions", absent, "follow_up_date", nullptr},
        {"get_query_submissions", absent, "materials_requested", nullptr},
        {"get_query_submissions", {{"materialsRequested", "50 pages"}}, "materials_requested", "50 pages"},
        {"get_query_submissions", absent, "priority", nullptr},
        {"get_query_submissions", absent, "notes", nullptr},
        {"get_query_submissions", {{"notes", "New"}}, "notes", "New"},
        {"get_query_submissions", absent, "genre_match", "Genre"},
        {"get_query_submissions", absent, "agent_name", "Agent"},
        {"get_query_submissions", absent, "submission_date", "2026-01-02"},

        {"get_agent_contacts", absent, "name", "Agent"},
        {"get_agent_contacts", {{"name", nullptr}}, "name", "Agent"},
        {"get_agent_contacts", {{"name", ""}}, "name", ""},
        {"get_agent_contacts", {{"name", "New"}}, "name", "New"},
        {"get_agent_contacts", absent, "email", "agent@example.com"},
        {"get_agent_contacts", {{"email", "new@example.com"}}, "email", "new@example.com"},
        {"get_agent_contacts", absent, "accepts_queries", false},
        {"get_agent_contacts", {{"acceptsQueries", nullptr}}, "accepts_queries", false},
        {"get_agent_contacts", {{"acceptsQueries", true}}, "accepts_queries", true},
        {"get_agent_contacts", absent, "agency_name", nullptr},
        {"get_agent_contacts", {{"agencyName", ""}}, "agency_name", ""},
        {"get_agent_contacts", absent, "website", nullptr},
        {"get_agent_contacts", absent, "genres_represented", nullptr},
        {"get_agent_contacts", absent, "submission_guidelines", nullptr},
        {"get_agent_contacts", absent, "manuscript_wishlist", nullptr},
        {"get_agent_contacts", absent, "response_time", nullptr},
        {"get_agent_contacts", absent, "query_method", nullptr},
        {"get_agent_contacts", absent, "notes", nullptr},
        {"get_agent_contacts", {{"notes", "New"}}, "notes", "New"},
        {"get_agent_contacts", absent, "tags", nullptr},
        {"get_agent_contacts", absent, "rating", nullptr},
        {"get_agent_contacts", {{"rating", nullptr}}, "rating", nullptr},
        {"get_agent_contacts", {{"rating", 2}}, "rating", 2},
    };
    for (const auto& [name, args, column, expected] : cases) {
        SCOPED_TRACE(fmt::format("{} {} {}", name, args.dump(), column));
        // The list name decides the helper, the command and the id key together, so a row of the
        // table needs no further column to say which kind it is about.
        const bool is_submission = name == "get_query_submissions";
        // A new, fully set record per case keeps an earlier row's changes from hiding a failure in
        // a later one.
        const json id = is_submission ? full_submission() : full_contact();
        json call = args;
        call["projectPath"] = project_path;
        call[is_submission ? "submissionId" : "agentId"] = id;
        // Puts the update at a later time than the create, so that the updated_at check fails if
        // the column isn't written.
        tick();
        EXPECT_EQ(ok(is_submission ? "update_query_submission" : "update_agent_contact", call), nullptr);
        const json after = stored(name, id);
        EXPECT_EQ(after[column], expected);
        EXPECT_EQ(after["updated_at"], now_rfc3339());
    }
}

TEST_F(Submissions, ListsComeInTheirOrders) {
    // The dates are logged out of order and no tick separates the rows, so the result has to come
    // from submission_date. Dates in year-month-day form sort correctly as text, across the change
    // of year too.
    for (const char* date : {"2026-01-02", "2026-03-01", "2025-12-31"}) {
        submission(date, date);
    }
    EXPECT_EQ(column(list("get_query_submissions"), "submission_date"),
              (std::vector<json>{"2026-03-01", "2026-01-02", "2025-12-31"}));

    for (const char* name : {"adam", "Zed", "bob"}) {
        create("create_agent_contact", {{"name", name}, {"email", "agent@example.com"}});
    }
    // Names compare by byte value: "Z" is 0x5A and "a" is 0x61, so "Zed" comes before "adam".
    EXPECT_EQ(column(list("get_agent_contacts"), "name"), (std::vector<json>{"Zed", "adam", "bob"}));

    // A group's variants come from every project of the database.
    const std::string other = add_project(project_path + "/.");
    // The added "/." spells the same folder differently, which gives a second project in the same
    // database. If both had one id, the project_id check at the end could not tell a list across
    // projects from a list of one.
    ASSERT_NE(other, project_id);
    variant("group", "C", project_id);
    variant("group", "A", other);
    // The name "0" would sort before "A", so a list that ignored the group would show it in first
    // place.
    variant("elsewhere", "0", project_id);
    variant("group", "B", project_id);
    const json listed = variants("group");
    EXPECT_EQ(column(listed, "variant_name"), (std::vector<json>{"A", "B", "C"}));
    // The first entry belongs to the other project and still sorts among the rest by variant name,
    // not by owner.
    EXPECT_EQ(column(listed, "project_id"), (std::vector<json>{other, project_id, project_id}));
}

TEST_F(Submissions, LettersAreReferencedByKey) {
    const json without = submission("Agent", "2026-01-02");
    EXPECT_EQ(without["query_letter_id"], nullptr);
    EXPECT_EQ(without["status"], "pending");
    // The create command is called directly because the submission() helper sends no letter.
    const json with = create("create_query_submission", {{"queryLetterId", letter()},
                                                         {"agentName", "Agent"},
                                                         {"agentEmail", "agent@example.com"},
                                                         {"submissionDate", "2026-01-03"}});
    EXPECT_EQ(with["query_letter_id"], letter());
    const json created = variant("group", "A", project_id);
    EXPECT_EQ(created["conversion_rate"], nullptr);
    EXPECT_EQ(created["submissions_count"], 0);

    // One object carries the keys of both create commands; each reads its own and ignores the
    // rest. The project is valid, so the unknown letter is what breaks the foreign key.
    const json unknown = in_project({{"queryLetterId", "no-such-letter"},
                                     {"agentName", "Agent"},
                                     {"agentEmail", "agent@example.com"},
                                     {"submissionDate", "2026-01-04"},
                                     {"variantGroupId", "group"},
                                     {"variantName", "B"}});
    EXPECT_EQ(error("create_query_submission", unknown), "FOREIGN KEY constraint failed");
    EXPECT_EQ(error("create_ab_test_variant", unknown), "FOREIGN KEY constraint failed");
    // A letter is optional for a submission but required for a variant, so leaving out the key is
    // refused while the arguments are read, with a different error from that of an unknown letter.
    json missing = unknown;
    missing.erase("queryLetterId");
    EXPECT_EQ(error("create_ab_test_variant", missing),
              "invalid args `queryLetterId` for command `create_ab_test_variant`: command "
              "create_ab_test_variant missing required key queryLetterId");
    // Two submissions and one variant are what the successful calls made, so the three refused
    // ones stored nothing.
    EXPECT_EQ(list("get_query_submissions").size(), 2U);
    EXPECT_EQ(variants("group").size(), 1U);

    // letter() returns the remembered id here and creates nothing, as it has already been used
    // above.
    EXPECT_EQ(ok("delete_query_letter", {{"letterId", letter()}, {"projectPath", project_path}}), nullptr);
    // The variant goes with its letter, while both submissions stay: one never had a link and the
    // other has just lost it.
    EXPECT_EQ(variants("group"), json::array());
    EXPECT_EQ(column(list("get_query_submissions"), "query_letter_id"),
              (std::vector<json>{nullptr, nullptr}));
}

TEST_F(Submissions, AnalyticsCountTheLogByStatus) {
    using Logged = std::pair<std::string_view, json>;
    // The counts stand in the order total, pending, partial, full, form rejections, personalized
    // rejections, offers, no response. The rate covers partial and full requests alone: one full
    // request and one offer in three submissions give 33.3, not 66.7. A rejection with a null type
    // or "form" counts as form; "", "Form" and other texts count as personalized, hence 2 and 4.
    // Unknown statuses such as "Pending" or "withdrawn" add to the total alone. An empty log has a
    // null rate, while a log without requests has 0.0.
    const struct {
        std::vector<Logged> log;
        std::vector<int> counts;
        std::string_view rate;
    } cases[] = {
        {{}, {0, 0, 0, 0, 0, 0, 0, 0}, "null"},
        {{{"pending", nullptr},
          {"partial_request", nullptr},
          {"full_request", nullptr},
          {"rejected", nullptr}},
         {4, 1, 1, 1, 1, 0, 0, 0},
         "50.0"},
        {{{"full_request", nullptr}, {"accepted", nullptr}, {"no_response", nullptr}},
         {3, 0, 0, 1, 0, 0, 1, 1},
         "33.33333333333333"},
        {{{"rejected", "personalized"},
          {"rejected", "request"},
          {"rejected", ""},
          {"rejected", "Form"},
          {"rejected", "form"},
          {"rejected", nullptr}},
         {6, 0, 0, 0, 2, 4, 0, 0},
         "0.0"},
        {{{"Pending", nullptr}, {" pending", nullptr}, {"withdrawn", nullptr}},
         {3, 0, 0, 0, 0, 0, 0, 0},
         "0.0"},
    };
    for (const auto& [log, counts, rate] : cases) {
        SCOPED_TRACE(fmt::format("{} submissions, rate {}", log.size(), rate));
        // The cases share one database, so the log is emptied before each. After the last case its
        // three submissions remain, and the checks below the loop count on them.
        sql("DELETE FROM query_submissions");
        for (const auto& [status, type] : log) {
            const json logged = submission("Agent", "2026-01-02");
            ok("update_query_submission", {{"submissionId", logged["id"]},
                                           {"projectPath", project_path},
                                           {"status", status},
                                           {"responseType", type}});
        }
        const json analytics = ok("calculate_query_analytics", in_project(json::object()));
        // The id is copied from the answer because it can't be predicted. The average response
        // time and the best variant are expected to be null in every case; none of the logged
        // submissions has a response date.
        const json expected = {
            {"id", analytics["id"]},
            {"project_id", project_id},
            {"total_submissions", counts[0]},
            {"pending_responses", counts[1]},
            {"partial_requests", counts[2]},
            {"full_requests", counts[3]},
            {"rejections_form", counts[4]},
            {"rejections_personalized", counts[5]},
            {"offers", counts[6]},
            {"no_responses", counts[7]},
            {"average_response_time_days", nullptr},
            {"request_rate", json::parse(rate)},
            {"best_performing_variant_id", nullptr},
            {"calculated_at", now_rfc3339()},
        };
        // Comparing the printed text makes the type of the rate count as well: 0.0 and 0 are
        // different texts.
        EXPECT_EQ(analytics.dump(), expected.dump());
    }

    // Two calculations over an unchanged log have to agree on the total but carry their own id and
    // time; the tick in between makes the times differ.
    const json first = ok("calculate_query_analytics", in_project(json::object()));
    tick();
    const json second = ok("calculate_query_analytics", in_project(json::object()));
    EXPECT_NE(first["id"], second["id"]);
    EXPECT_NE(first["calculated_at"], second["calculated_at"]);
    EXPECT_EQ(first["total_submissions"], second["total_submissions"]);
    // The three rows are those of the last case, so calculating neither adds to the log nor
    // removes from it.
    EXPECT_EQ(sql_number("SELECT count(*) FROM query_submissions"), 3);

    // Reading fails as the list fails.
    sql("UPDATE query_submissions SET status = CAST(X'FF' AS TEXT)");
    // The byte FF can't occur in UTF-8, so the status no longer reads as text. Comparing the two
    // errors with each other, and not with a fixed message, ties the analytics to whatever the
    // list reports for the same row.
    EXPECT_EQ(error("calculate_query_analytics", in_project(json::object())),
              error("get_query_submissions", in_project(json::object())));
}

} // namespace
} // namespace vorlith
