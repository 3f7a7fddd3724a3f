#include "platform/animation/detail/DataReader.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"

namespace anim::detail {

namespace {

using json = nlohmann::ordered_json;

engine::Value FromJson(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return {};
        case json::value_t::boolean: return engine::Value(j.get<bool>());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: {
            if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                return engine::Value(j.get<double>());
            const int64_t v = j.get<int64_t>();
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
                return engine::Value(static_cast<int32_t>(v));
            return engine::Value(v);
        }
        case json::value_t::number_float: return engine::Value(j.get<double>());
        case json::value_t::string: return engine::Value(j.get<std::string>());
        case json::value_t::array: {
            engine::Value out = engine::Value::NewList();
            for (const auto& item : j) out.AsList()->push_back(FromJson(item));
            return out;
        }
        case json::value_t::object: {
            engine::Value out = engine::Value::NewTable();
            for (const auto& [key, item] : j.items()) out.AsTable()->set(key, FromJson(item));
            return out;
        }
        default: return {};
    }
}

const engine::Value& Absent() {
    static const engine::Value absent;
    return absent;
}

}  // namespace

engine::Value ParseJson(std::string_view text, const std::string& what) {
    json j;
    try {
        // Ordered: the document's key order is kept (animation listings follow it).
        j = json::parse(text);
    } catch (const json::exception& e) {
        throw engine::FormatError(what + ": bad JSON: " + e.what());
    }
    return FromJson(j);
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw engine::FormatError("cannot read file " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

DataReader::DataReader(const engine::Value& table, std::string where) : where_(std::move(where)) {
    table_ = table.TryTable();
    if (!table_) Fail("expected an object");
}

bool DataReader::Has(std::string_view key) const { return table_->contains(std::string(key)); }

void DataReader::OnlyKeys(std::initializer_list<std::string_view> known) const {
    for (const auto& [key, value] : *table_) {
        bool found = false;
        for (auto k : known) found = found || k == key;
        if (!found) Fail("unknown key \"" + key + "\"");
    }
}

const engine::Value& DataReader::Get(std::string_view key) const {
    auto it = table_->find(std::string(key));
    return it == table_->end() ? Absent() : it->second;
}

std::string DataReader::String(std::string_view key, std::string fallback) const {
    const engine::Value& v = Get(key);
    if (v.IsAbsent()) return fallback;
    if (!v.IsString()) Fail("\"" + std::string(key) + "\" must be a string");
    return v.AsString();
}

std::string DataReader::RequiredString(std::string_view key) const {
    if (!Has(key)) Fail("missing \"" + std::string(key) + "\"");
    return String(key, {});
}

double DataReader::Number(std::string_view key, double fallback) const {
    const engine::Value& v = Get(key);
    if (v.IsAbsent()) return fallback;
    return FiniteNumber(v, where_ + "." + std::string(key));
}

double DataReader::RequiredNumber(std::string_view key) const {
    if (!Has(key)) Fail("missing \"" + std::string(key) + "\"");
    return Number(key, 0.0);
}

bool DataReader::Bool(std::string_view key, bool fallback) const {
    const engine::Value& v = Get(key);
    if (v.IsAbsent()) return fallback;
    if (!v.IsBool()) Fail("\"" + std::string(key) + "\" must be true or false");
    return v.AsBool();
}

const engine::ValueList& DataReader::List(std::string_view key) const {
    static const engine::ValueList empty;
    const engine::Value& v = Get(key);
    if (v.IsAbsent()) return empty;
    if (!v.IsList()) Fail("\"" + std::string(key) + "\" must be an array");
    return *v.AsList();
}

void DataReader::Fail(const std::string& message) const { throw engine::FormatError(where_ + ": " + message); }

double FiniteNumber(const engine::Value& value, const std::string& where) {
    if (!value.IsNumber()) throw engine::FormatError(where + ": expected a number");
    const double d = value.NumberAsDouble();
    if (!std::isfinite(d)) throw engine::FormatError(where + ": expected a finite number");
    return d;
}

}  // namespace anim::detail
