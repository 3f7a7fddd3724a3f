#include "foundation/sheets/ExcelSheet.h"

#include <cstring>

#include "foundation/Cast.h"
#include "foundation/serialize/JSON.h"
#include "foundation/sheets/ExcelSheetError.h"

namespace Morvant::Utility {

namespace {

// Every backslash-quote pair becomes a quote (left to right, pairs do not overlap).
std::string UnescapeQuotes(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
            result.push_back('"');
            ++i;
        } else {
            result.push_back(text[i]);
        }
    }
    return result;
}

ExcelSheet::StringArray1 ElementTexts(const engine::ValueList& list) {
    ExcelSheet::StringArray1 texts;
    texts.reserve(list.size());
    for (const auto& element : list) texts.push_back(Cast::ToString(element, ""));
    return texts;
}

}  // namespace

// The single pass over a sheet text. Collects into its own fields so that a failed parse
// leaves the sheet untouched.
class ExcelSheet::Scanner {
public:
    explicit Scanner(const ExcelSheet* owner) : owner_(owner) {}

    void Run(std::string_view text) {
        const std::size_t size = text.size();
        const char* data = text.data();
        std::size_t i = 0;
        while (i < size) {
            if (inString_) {
                if (escaped_) {
                    buffer_.push_back(data[i]);
                    escaped_ = false;  // an escaped backslash escapes nothing further
                    ++i;
                    continue;
                }
                const std::size_t start = i;
                while (i < size && data[i] != '"' && data[i] != '\\') ++i;
                buffer_.append(data + start, i - start);
                if (i == size) break;
                if (data[i] == '\\') {
                    buffer_.push_back('\\');
                    escaped_ = true;
                    ++i;
                    continue;
                }
                inString_ = false;
                ++i;
                EndString();
                continue;
            }
            const char c = data[i++];
            if (escaped_) {
                escaped_ = false;
                continue;
            }
            switch (c) {
                case '"':
                    buffer_.clear();
                    inString_ = true;
                    break;
                case ':':
                    expectingMemberName_ = false;
                    break;
                case '[':
                    ++depth_;
                    if (section_ == Section::Datas) ++dataDepth_;
                    break;
                case ']':
                    CloseBracket();
                    break;
                case '\\':
                    escaped_ = true;
                    break;
                default:
                    break;
            }
        }
    }

    std::string name = "No Name";
    std::vector<std::string> ids;
    std::vector<Key> keys;
    std::vector<Row> rows;
    IndexMap idsPointer;
    IndexMap keysPointer;

private:
    enum class Section { Sheet, Ids, Keys, Datas };
    enum class KeyField { ColumnName, Type, NothingMore };

    [[noreturn]] void Fail(const std::string& detail) const { throw ExcelSheetError(name, detail); }

    void CloseBracket() {
        --depth_;
        if (depth_ == 0) expectingMemberName_ = true;
        if (section_ != Section::Datas) return;
        if (dataDepth_ == 2) {
            rows.emplace_back(owner_, counter_, std::move(cells_));
            cells_.clear();
            cellIndex_ = 0;
            ++counter_;
            dataDepth_ = 1;
        } else {
            --dataDepth_;
        }
    }

    void EndString() {
        if (expectingMemberName_) {
            MemberName(buffer_);
        } else {
            MemberValue(buffer_);
        }
    }

    void MemberName(std::string_view text) {
        if (text == "sheet") {
            section_ = Section::Sheet;
        } else if (text == "ids") {
            section_ = Section::Ids;
            counter_ = 0;
        } else if (text == "keys") {
            section_ = Section::Keys;
            counter_ = 0;
            expectingKeyMemberName_ = true;
        } else if (text == "datas") {
            section_ = Section::Datas;
            counter_ = 0;
            cellIndex_ = 0;
            dataDepth_ = 0;
        }
    }

    void MemberValue(const std::string& text) {
        switch (section_) {
            case Section::Sheet:
                name = text;
                expectingMemberName_ = true;
                break;
            case Section::Ids:
                if (!idsPointer.emplace(text, counter_).second) Fail("duplicate id \"" + text + "\"");
                ids.push_back(text);
                ++counter_;
                break;
            case Section::Keys:
                KeyValue(text);
                break;
            case Section::Datas:
                CellValue(text);
                break;
        }
    }

    void KeyValue(const std::string& text) {
        if (expectingKeyMemberName_) {
            if (text == "key") {
                keys.push_back(Key{counter_, std::string(), std::string()});
                ++counter_;
                keyField_ = KeyField::ColumnName;
            } else if (text == "type") {
                keyField_ = KeyField::Type;
            }
        } else if (keyField_ == KeyField::ColumnName) {
            keys.back().value = text;
            if (!keysPointer.emplace(text, keys.back().index).second) Fail("duplicate column \"" + text + "\"");
            keyField_ = KeyField::Type;
        } else if (keyField_ == KeyField::Type) {
            if (keys.empty()) Fail("column type \"" + text + "\" given before the first \"key\"");
            keys.back().type = text;
            keyField_ = KeyField::NothingMore;
        }
        expectingKeyMemberName_ = !expectingKeyMemberName_;
    }

    void CellValue(const std::string& text) {
        if (cellIndex_ >= keys.size()) {
            Fail("row " + std::to_string(counter_) + " has more cells than the " + std::to_string(keys.size()) +
                 " columns");
        }
        if (cells_.empty()) cells_.reserve(keys.size());
        const Key& column = keys[cellIndex_];
        if (column.type == ARRAY1) {
            cells_.emplace_back(DecodeArray1(text));
        } else if (column.type == ARRAY2) {
            cells_.emplace_back(DecodeArray2(text, column.value));
        } else {
            cells_.emplace_back(text);
        }
        ++cellIndex_;
    }

    engine::Value DecodeArrayText(const std::string& text) const {
        try {
            return JSON::JsonDecode(std::string_view(UnescapeQuotes(text)));
        } catch (const FormatError& error) {
            Fail("row " + std::to_string(counter_) + ": " + error.what());
        }
    }

    StringArray1 DecodeArray1(const std::string& text) const {
        const engine::Value decoded = DecodeArrayText(text);
        const auto* list = decoded.TryList();
        return list ? ElementTexts(*list) : StringArray1();
    }

    StringArray2 DecodeArray2(const std::string& text, const std::string& columnName) const {
        const engine::Value decoded = DecodeArrayText(text);
        const auto* list = decoded.TryList();
        if (!list) return StringArray2();
        StringArray2 result;
        result.reserve(list->size());
        for (const auto& element : *list) {
            const auto* inner = element.TryList();
            if (!inner) {
                Fail("row " + std::to_string(counter_) + ", column \"" + columnName +
                     "\": ARRAY2 element is not an array");
            }
            result.push_back(ElementTexts(*inner));
        }
        return result;
    }

    const ExcelSheet* owner_;
    Section section_ = Section::Sheet;
    bool expectingMemberName_ = true;
    bool inString_ = false;
    bool escaped_ = false;
    int depth_ = 0;
    int dataDepth_ = 0;
    int counter_ = 0;
    std::size_t cellIndex_ = 0;
    std::vector<Cell> cells_;
    bool expectingKeyMemberName_ = true;
    KeyField keyField_ = KeyField::NothingMore;
    std::string buffer_;
};

ExcelSheet::ExcelSheet() = default;
ExcelSheet::~ExcelSheet() = default;

ExcelSheet::ExcelSheet(ExcelSheet&& other) noexcept
    : sheetName(std::move(other.sheetName)),
      ids(std::move(other.ids)),
      keys(std::move(other.keys)),
      originalDatas(std::move(other.originalDatas)),
      idsPointer(std::move(other.idsPointer)),
      keysPointer(std::move(other.keysPointer)),
      groupsPointer(std::move(other.groupsPointer)) {
    RepointRows();
}

ExcelSheet& ExcelSheet::operator=(ExcelSheet&& other) noexcept {
    if (this != &other) {
        sheetName = std::move(other.sheetName);
        ids = std::move(other.ids);
        keys = std::move(other.keys);
        originalDatas = std::move(other.originalDatas);
        idsPointer = std::move(other.idsPointer);
        keysPointer = std::move(other.keysPointer);
        groupsPointer = std::move(other.groupsPointer);
        RepointRows();
    }
    return *this;
}

void ExcelSheet::RepointRows() noexcept {
    for (auto& row : originalDatas) row.sheet = this;
}

ExcelSheet* ExcelSheet::Parse(std::string_view content) {
    if (content.empty()) return nullptr;
    Scanner scanner(this);
    scanner.Run(content);
    sheetName = std::move(scanner.name);
    ids = std::move(scanner.ids);
    keys = std::move(scanner.keys);
    originalDatas = std::move(scanner.rows);
    idsPointer = std::move(scanner.idsPointer);
    keysPointer = std::move(scanner.keysPointer);
    groupsPointer.clear();
    return this;
}

bool ExcelSheet::HasId(std::string_view id) const { return idsPointer.find(id) != idsPointer.end(); }

std::vector<std::string> ExcelSheet::GetKeys() const {
    std::vector<std::string> names;
    names.reserve(keys.size());
    for (const auto& key : keys) names.push_back(key.value);
    return names;
}

bool ExcelSheet::HasKey(std::string_view key) const { return keysPointer.find(key) != keysPointer.end(); }

int ExcelSheet::ColumnIndex(std::string_view key) const {
    const auto it = keysPointer.find(key);
    return it == keysPointer.end() ? -1 : it->second;
}

const ExcelSheet::Row* ExcelSheet::GetRow(std::string_view id) const {
    const auto it = idsPointer.find(id);
    if (it != idsPointer.end() && static_cast<std::size_t>(it->second) < originalDatas.size()) {
        return &originalDatas[static_cast<std::size_t>(it->second)];
    }
    return originalDatas.empty() ? nullptr : &originalDatas.front();
}

const ExcelSheet::Row& ExcelSheet::CellRow(std::string_view id, std::string_view key, int& column) const {
    static const Row kNoRow;
    column = -1;
    const auto row = idsPointer.find(id);
    const auto col = keysPointer.find(key);
    if (row == idsPointer.end() || col == keysPointer.end()) return kNoRow;
    if (static_cast<std::size_t>(row->second) >= originalDatas.size()) return kNoRow;
    column = col->second;
    return originalDatas[static_cast<std::size_t>(row->second)];
}

const ExcelSheet::GroupIndex& ExcelSheet::searchAndCacheGroupsPointer(std::string_view key) const {
    if (const auto it = groupsPointer.find(key); it != groupsPointer.end()) return it->second;
    GroupIndex groups;
    for (std::size_t position = 0; position < originalDatas.size(); ++position) {
        groups[originalDatas[position].GetString(key)].push_back(static_cast<int>(position));
    }
    return groupsPointer.emplace(std::string(key), std::move(groups)).first->second;
}

std::vector<std::string> ExcelSheet::GetGroups(std::string_view key) const {
    std::vector<std::string> texts;
    for (const auto& [text, positions] : searchAndCacheGroupsPointer(key)) texts.push_back(text);
    return texts;
}

bool ExcelSheet::HasGroup(std::string_view key, const std::string& group) const {
    return searchAndCacheGroupsPointer(key).contains(group);
}

std::vector<const ExcelSheet::Row*> ExcelSheet::GetGroup(std::string_view key, const std::string& group) const {
    std::vector<const Row*> rows;
    if (const auto* positions = searchAndCacheGroupsPointer(key).get(group)) {
        rows.reserve(positions->size());
        for (int position : *positions) rows.push_back(&originalDatas[static_cast<std::size_t>(position)]);
    }
    return rows;
}

// Every sheet form finds the row and column, then delegates to the row's form by index
// (an empty row answers the default).
#define BG_SHEET_FORM(Result, Name)                                                  \
    Result ExcelSheet::Name(std::string_view id, std::string_view key) const {       \
        int column = -1;                                                             \
        return CellRow(id, key, column).Name(column);                                \
    }
#define BG_SHEET_FORMS(Type, Name)                                    \
    BG_SHEET_FORM(Type, Get##Name)                                    \
    BG_SHEET_FORM(std::vector<Type>, Get##Name##Array1)               \
    BG_SHEET_FORM(std::vector<std::vector<Type>>, Get##Name##Array2)

BG_SHEET_FORMS(int32_t, Int)
BG_SHEET_FORMS(int64_t, Long)
BG_SHEET_FORMS(float, Float)
BG_SHEET_FORMS(double, Double)
BG_SHEET_FORMS(bool, Bool)
BG_SHEET_FORM(std::string, GetString)
BG_SHEET_FORM(const ExcelSheet::StringArray1&, GetStringArray1)
BG_SHEET_FORM(const ExcelSheet::StringArray2&, GetStringArray2)
#undef BG_SHEET_FORMS
#undef BG_SHEET_FORM

}  // namespace Morvant::Utility
