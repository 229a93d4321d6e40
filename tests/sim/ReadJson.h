// What the simulation prints, read back with a JSON library, the members of
// each object kept in the order they were written.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace masu::sim::test {

using Json = nlohmann::ordered_json;

// The document; throws nlohmann::json::parse_error where it is not JSON,
// also where a string is not UTF-8.
inline Json ReadJson(const std::string& document) { return Json::parse(document); }

// The names of an object's members in the order written.
inline std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& member : object.items()) keys.push_back(member.key());
    return keys;
}

// The sum of a number array's items or a number object's members.
inline long long Sum(const Json& numbers) {
    long long sum = 0;
    for (const Json& number : numbers) sum += number.get<long long>();
    return sum;
}

}  // namespace masu::sim::test
