// SPDX-License-Identifier: MIT
#pragma once

#include "commands/planning/planning.hpp"
#include "commands/querying/querying.hpp"
#include "support/fixed_clock.hpp"
#include "support/project_fixture.hpp"

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorlith {

/// Every command the record engine runs: the planning ones, then the querying ones.
inline std::vector<const planning::Command*> engine_commands() {
    std::vector<const planning::Command*> all;
    for (std::span<const planning::Command> family : {planning::commands(), querying::commands()}) {
        for (const planning::Command& declared : family) {
            all.push_back(&declared);
        }
    }
    return all;
}

/// A project with the commands' clock fixed, and short ways to make and list planning records.
class PlanningFixture : public ProjectFixture {
protected:
    /// The declared command named `name`.
    static const planning::Command& command(std::string_view name) {
        for (const planning::Command* declared : engine_commands()) {
            if (declared->name == name) {
                return *declared;
            }
        }
        throw std::out_of_range(std::string(name));
    }

    /// `args` with this project's id and path added.
    json in_project(json args) const {
        args["projectId"] = project_id;
        args["projectPath"] = project_path;
        return args;
    }

    /// Creates a record through `create_…` with the project's keys and answers it.
    json create(std::string_view name, json args) { return ok(name, in_project(std::move(args))); }

    /// The records `get_…` lists for this project.
    json list(std::string_view name) { return ok(name, in_project(json::object())); }

    /// One field of every record of a list, in list order.
    static std::vector<json> column(const json& records, std::string_view field) {
        std::vector<json> values;
        for (const json& record : records) {
            values.push_back(record.at(field));
        }
        return values;
    }

    /// Moves the clock one second on, so that the next stamp differs from every earlier one.
    void tick() {
        m_instant += std::chrono::seconds(1);
        m_clock.set(m_instant);
    }

private:
    std::chrono::system_clock::time_point m_instant = testing::example_instant();
    testing::FixedClock m_clock{m_instant};
};

} // namespace vorlith
