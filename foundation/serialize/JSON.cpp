#include "foundation/serialize/JSON.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/text/FormatError.h"
#include "foundation/text/NumberText.h"
#include "platform/core/Arena.h"
#include "platform/core/Utf8.h"

namespace Morvant::Utility {

namespace {

using engine::Value;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNumberRunChar(char c) {
    return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hexadecimal digits at the start of `text`.
bool ReadHex4(std::string_view text, std::uint32_t& code) {
    if (text.size() < 4) return false;
    code = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0) return false;
        code = code * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
}

// Optional sign and digits only, in the range of T.
template <class T>
bool ReadInteger(std::string_view text, T& result) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    if (pos == text.size()) return false;
    // Accumulate toward the negative side so that the minimum value fits.
    T value = 0;
    const T limit = std::numeric_limits<T>::min();
    for (; pos < text.size(); ++pos) {
        if (!IsDigit(text[pos])) return false;
        const T digit = static_cast<T>(text[pos] - '0');
        if (value < (limit + digit) / 10) return false;
        value = static_cast<T>(value * 10 - digit);
    }
    if (!negative) {
        if (value == limit) return false;
        value = static_cast<T>(-value);
    }
    result = value;
    return true;
}

// The powers of ten that doubles hold exactly.
constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// digits * 10^exponent, exactly rounded, when both factors are exact doubles (up to 15 digits,
// a power of ten up to 22): one multiplication or division then rounds as from_chars does.
bool ScaleExactly(std::uint64_t digits, long long exponent, double& result) {
    if (digits >= 1'000'000'000'000'000ULL || exponent < -22 || exponent > 22) return false;
    const double mantissa = static_cast<double>(digits);
    result = exponent < 0 ? mantissa / kPowers[-exponent] : mantissa * kPowers[exponent];
    return true;
}

// A decimal number's significant digits: the number is `digits` * 10^`scale`, exactly when
// `count` (the digits without trailing zeros) is at most 19.
struct DecimalDigits {
    std::uint64_t digits = 0;
    int count = 0;
    long long scale = 0;
};

// What a float-style number's text says, read in one scan.
struct FloatText {
    const char* mantissa = nullptr;  // past the sign
    const char* end = nullptr;       // past the last character that belongs to the number
    bool negative = false;
    std::size_t integerDigits = 0;      // significant ones
    std::size_t fractionDigits = 0;
    std::size_t leadingZeros = 0;       // zeros before the first significant digit
    std::uint64_t digits = 0;           // the first 19 significant digits
    std::size_t significantDigits = 0;
    long long exponent = 0;
};

// Float style from `first`: optional sign, digits, optional decimal point and digits, optional
// exponent. Stops at the first character that does not continue the number; false when there
// is no digit before or after the point, or an exponent has no digits.
bool ScanFloatStyle(const char* first, const char* last, FloatText& number) {
    const char* p = first;
    if (p < last && (*p == '+' || *p == '-')) number.negative = *p++ == '-';
    number.mantissa = p;
    // Significant digits run from the first one other than zero, through the point.
    std::uint64_t digits = 0;
    std::size_t significant = 0;
    const auto addDigits = [&](const char* from) {
        const char* q = from;
        for (; q < last; ++q) {
            const auto digit = static_cast<unsigned>(*q - '0');
            if (digit > 9) break;
            if (significant < 19) digits = digits * 10 + digit;
            ++significant;
        }
        return q;
    };
    while (p < last && *p == '0') ++p;
    const char* const integerBegin = p;
    p = addDigits(p);
    number.integerDigits = static_cast<std::size_t>(p - integerBegin);
    const bool anyIntegerDigit = p > number.mantissa;
    if (p < last && *p == '.') {
        const char* const fractionBegin = ++p;
        if (significant == 0) {
            while (p < last && *p == '0') ++p;
            number.leadingZeros = static_cast<std::size_t>(p - fractionBegin);
        }
        p = addDigits(p);
        number.fractionDigits = static_cast<std::size_t>(p - fractionBegin);
    }
    number.digits = digits;
    number.significantDigits = significant;
    if (!anyIntegerDigit && number.fractionDigits == 0) return false;
    if (p < last && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < last && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        const char* const exponentBegin = p;
        long long exponent = 0;
        while (p < last && IsDigit(*p)) {
            exponent = std::min<long long>(exponent * 10 + (*p - '0'), 1'000'000'000LL);
            ++p;
        }
        if (p == exponentBegin) return false;
        number.exponent = negativeExponent ? -exponent : exponent;
    }
    number.end = p;
    return true;
}

// The double a scanned number reads as, and its significant digits when `decimal` is given.
// A value beyond the double range is no number; one below it reads as zero.
bool FloatStyleValue(const FloatText& number, double& result, DecimalDigits* decimal) {
    const auto fractionDigits = static_cast<long long>(number.fractionDigits);
    if (decimal != nullptr) {
        decimal->digits = number.digits;
        decimal->count = static_cast<int>(number.significantDigits);
        decimal->scale = number.exponent - fractionDigits +
                         (number.significantDigits > 19 ? static_cast<long long>(number.significantDigits) - 19 : 0);
        while (decimal->count > 1 && decimal->digits % 10 == 0) {
            decimal->digits /= 10;
            --decimal->count;
            ++decimal->scale;
        }
    }
    double value = 0;
    if (number.significantDigits <= 15 && ScaleExactly(number.digits, number.exponent - fractionDigits, value)) {
        result = number.negative ? -value : value;
        return true;
    }
    const auto [ptr, error] = std::from_chars(number.mantissa, number.end, value);
    if (error == std::errc::result_out_of_range) {
        const long long scientificExponent =
            number.integerDigits > 0 ? static_cast<long long>(number.integerDigits) - 1 + number.exponent
                                     : number.exponent - static_cast<long long>(number.leadingZeros) - 1;
        if (scientificExponent > 0) return false;
        value = 0;
    } else if (error != std::errc() || ptr != number.end) {
        return false;
    }
    result = number.negative ? -value : value;
    return true;
}

// The whole of `text` as a float-style number.
bool ReadFloatStyle(std::string_view text, double& result, DecimalDigits* decimal = nullptr) {
    FloatText number;
    const char* const last = text.data() + text.size();
    return ScanFloatStyle(text.data(), last, number) && number.end == last && FloatStyleValue(number, result, decimal);
}

enum class Match { Yes, No, Unsure };

// Whether the float's 7 significant digits are those of the decimal it was read from, decided
// without printing it: for a decimal of at most 7 digits, a mantissa m strictly between 10^6
// and 10^7 - 1 keeps the float (within one 7th-digit unit of it) in the decimal's decade, so
// its 7 digits are those of m exactly when the float scaled by the same power of ten is less
// than half away from m. Near half (or out of these bounds) the answer is left open. A decimal
// of 8 to 15 digits is never a float's 7: two decimals of up to 15 digits read as two doubles.
Match SevenDigitsMatch(float single, const DecimalDigits& decimal) {
    const long long leadingExponent = decimal.scale + decimal.count - 1;
    if (decimal.count > 7 && decimal.count <= 15 && leadingExponent > -300 && leadingExponent < 300)
        return Match::No;
    if (decimal.count < 1 || decimal.count > 7) return Match::Unsure;
    const long long padding = 7 - decimal.count;
    const double mantissa = static_cast<double>(decimal.digits) * kPowers[padding];
    if (mantissa <= 1e6 || mantissa >= 9999999.0) return Match::Unsure;
    // single * 10^shift stands against the mantissa; one rounding, far below the margin.
    const long long shift = -(decimal.scale - padding);
    if (shift < -22 || shift > 22) return Match::Unsure;
    const double magnitude = std::fabs(static_cast<double>(single));
    const double scaled = shift >= 0 ? magnitude * kPowers[shift] : magnitude / kPowers[-shift];
    const double distance = std::fabs(scaled - mantissa);
    if (distance < 0.5 - 1e-6) return Match::Yes;
    if (distance > 0.5 + 1e-6) return Match::No;
    return Match::Unsure;
}

// Whether the float's text with 7 significant digits ("G7", as NumberText::FormatFloat writes
// it) reads back as `value`: the rule that makes a decoded number a float. The digits come from
// one exactly rounded conversion; only a tie in the 8th and 9th digit takes the long way.
bool FloatTextReadsBack(float single, double value, const DecimalDigits& decimal) {
    if (!std::isfinite(single)) return false;
    if (single == 0) return value == 0;
    switch (SevenDigitsMatch(single, decimal)) {
        case Match::Yes: return true;
        case Match::No: return false;
        case Match::Unsure: break;
    }
    char digits[32];
    const auto printed = std::to_chars(digits, digits + sizeof digits, std::fabs(static_cast<double>(single)),
                                       std::chars_format::scientific, 8);
    // "d.dddddddde<exponent>": nine digits, then the exponent.
    if (digits[8] == '5' && digits[9] == '0') {
        double reread = 0;
        return ReadFloatStyle(NumberText::FormatFloat(single), reread) && reread == value;
    }
    // The seven digits rounded half away from zero, as an integer and a power of ten.
    long mantissa = digits[0] - '0';
    for (int i = 2; i < 8; ++i) mantissa = mantissa * 10 + (digits[i] - '0');
    if (digits[8] >= '5') ++mantissa;  // 9999999 becomes 10000000: the same number
    int exponent = 0;
    std::from_chars(digits + 12, printed.ptr, exponent);
    if (digits[11] == '-') exponent = -exponent;
    double reread = 0;
    if (!ScaleExactly(static_cast<std::uint64_t>(mantissa), exponent - 6, reread)) {
        char text[32];
        char* out = std::to_chars(text, text + 16, mantissa).ptr;
        *out++ = 'e';
        out = std::to_chars(out, text + sizeof text, exponent - 6).ptr;
        const auto [end, error] = std::from_chars(text, out, reread);
        if (error != std::errc() || end != out) return false;
    }
    return (single < 0 ? -reread : reread) == value;
}

// What the decoder keeps for each depth: the sizes it guesses for the next table and list
// there, and the elements of a list there past the room it was made with.
struct Level {
    std::uint32_t members = 0;
    std::uint32_t elements = 0;
    std::vector<Value> spilled;
};

// The decoder's levels and its room for unescaped text, kept per thread between decodes so
// that they grow once rather than in every decode.
struct DecodeStacks {
    std::vector<Level> levels;
    std::string unescaped;
};

// Characters before the first quote or backslash among `size` at `text` and, with
// kStopAtHighByte, before the first byte above 127 as well (one of a multi-byte character):
// sixteen at a time with SSE2, eight at a time without it.
template <bool kStopAtHighByte>
std::size_t PlainRunLength(const char* text, std::size_t size) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash));
        if constexpr (kStopAtHighByte) marks = _mm_or_si128(marks, chunk);  // its bytes' top bits
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(marks));
        if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found));
    }
#endif
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const auto zeroBytes = [](std::uint64_t word) { return (word - kOnes) & ~word & kHighs; };
    for (; std::endian::native == std::endian::little && i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, 8);
        std::uint64_t found = zeroBytes(word ^ (kOnes * '"')) | zeroBytes(word ^ (kOnes * '\\'));
        if constexpr (kStopAtHighByte) found |= word & kHighs;
        // The lowest marked byte is exact: a borrow only marks bytes above a zero one.
        if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found) >> 3);
    }
    const auto stops = [](char c) {
        return c == '"' || c == '\\' || (kStopAtHighByte && static_cast<unsigned char>(c) >= 0x80);
    };
    while (i < size && !stops(text[i])) ++i;
    return i;
}

class Decoder {
public:
    explicit Decoder(std::string_view text) : text_(text) {
        levels_.swap(SavedStacks().levels);
        levels_.resize(JSON::MAX_DEPTH + 1);
        unescaped_.swap(SavedStacks().unescaped);
    }
    ~Decoder() {
        if (const auto& arena = listAllocator_.arena()) arena->Close();
        // A decode that failed or threw leaves elements behind; only the room is kept.
        for (int depth = 0; depth <= deepest_; ++depth) levels_[static_cast<std::size_t>(depth)].spilled.clear();
        levels_.swap(SavedStacks().levels);
        unescaped_.swap(SavedStacks().unescaped);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Whether a syntax error stopped the decode.
    [[nodiscard]] bool failed() const { return failed_; }

    // The token's first character decides; pos_ then stands past it (a number: on it).
    Value ParseValue() {
        SkipWhitespace();
        if (pos_ < text_.size()) {
            switch (text_[pos_]) {
                case '"': ++pos_; return ParseString();
                case '{': ++pos_; return ParseObject();
                case '[': ++pos_; return ParseArray();
                case '-': case '0': case '1': case '2': case '3': case '4':
                case '5': case '6': case '7': case '8': case '9': return ParseNumber();
                // The words are ASCII, so comparing bytes matches comparing 16-bit characters.
                case 't': if (TakeWord("true")) return Value(true); break;
                case 'f': if (TakeWord("false")) return Value(false); break;
                case 'n': if (TakeWord("null")) return Value(); break;
                default: break;
            }
        }
        return Fail();
    }

private:
    Value Fail() {
        failed_ = true;
        return Value();
    }

    void SkipWhitespace() {
        const char* const text = text_.data();
        const std::size_t size = text_.size();
        std::size_t pos = pos_;
        while (pos < size) {
            const char c = text[pos];
            if (static_cast<unsigned char>(c) > ' ' || (c != ' ' && c != '\t' && c != '\n' && c != '\r')) break;
            ++pos;
        }
        pos_ = pos;
    }

    bool TakeWord(std::string_view word) {
        if (text_.size() - pos_ < word.size() || std::memcmp(text_.data() + pos_, word.data(), word.size()) != 0)
            return false;
        pos_ += word.size();
        return true;
    }

    bool Enter() {
        if (++depth_ > JSON::MAX_DEPTH) {
            failed_ = true;
            return false;
        }
        deepest_ = std::max(deepest_, depth_);
        return true;
    }

    // The run of a string's characters from pos_ up to its closing quote or first backslash.
    struct PlainRun {
        std::size_t length;
        bool ascii;   // no byte above 127: well-formed UTF-8 without a check
        bool closed;  // a quote ends it: the string has no escape
    };
    [[nodiscard]] PlainRun ScanPlainRun() const {
        const char* const run = text_.data() + pos_;
        const std::size_t rest = text_.size() - pos_;
        std::size_t length = PlainRunLength<true>(run, rest);
        bool ascii = true;
        if (length < rest && static_cast<unsigned char>(run[length]) >= 0x80) {
            ascii = false;
            length += PlainRunLength<false>(run + length, rest - length);
        }
        return {length, ascii, length < rest && run[length] == '"'};
    }

    // A table's entries' room is made before its members' values, so the entries lie in the
    // arena ahead of what they hold; the table itself is made last, around its entries. The
    // room is that of the last table at the same depth (records of one shape), up to
    // kGuessedMembers; a larger table grows. A member's name stays in the text until its
    // entry is made (one with escapes is written out in the room for unescaped text), and the
    // entry is made, name first, before its value is read.
    Value ParseObject() {
        if (!Enter()) return Value();
        PrepareArena();
        engine::ValueTable::Entries entries(entryAllocator_);
        std::uint32_t& guess = levels_[static_cast<std::size_t>(depth_)].members;
        entries.reserve(guess > 0 ? guess : kFirstGuess);
        std::uint64_t namesSeen = 0;  // a bit per name signature: a clear bit means no repeat
        for (;;) {
            SkipWhitespace();
            if (pos_ == text_.size()) return Fail();
            const char c = text_[pos_];
            if (c == ',') {
                ++pos_;
                continue;
            }
            if (c == '}') {
                ++pos_;
                break;
            }
            // Any other character stands in for the name's opening quote (a whole code point).
            if (static_cast<unsigned char>(c) < 0x80)
                ++pos_;
            else
                (void)engine::utf8::Decode(text_, pos_);
            const PlainRun run = ScanPlainRun();
            std::string_view name(text_.data() + pos_, run.length);
            bool ascii = run.ascii;
            if (run.closed) {
                pos_ += run.length + 1;
            } else {
                std::size_t length = 0;
                if (ReadStringBody(run, length, ascii) != StringRead::Done) return Fail();
                name = std::string_view(unescaped_.data(), length);
            }
            SkipWhitespace();
            if (pos_ == text_.size() || text_[pos_] != ':') return Fail();
            ++pos_;
            std::string repaired;
            if (!ascii && !engine::utf8::IsValid(name)) {
                repaired = engine::utf8::Repaired(name);
                name = repaired;
            }
            // A repeated name keeps its first place and takes the last value.
            const std::uint64_t bit = std::uint64_t{1} << NameSignature(name);
            engine::ValueTable::value_type* earlier = nullptr;
            if ((namesSeen & bit) != 0) {
                for (auto& entry : entries)
                    if (entry.first == name) {
                        earlier = &entry;
                        break;
                    }
            }
            namesSeen |= bit;
            // The name is taken before the value is read: reading it may write over the room
            // for unescaped text.
            if (earlier != nullptr)
                earlier->second = ParseValue();
            else
                entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(name),
                                     std::forward_as_tuple(NextValue{*this}));
            if (failed_) return Fail();
        }
        guess = static_cast<std::uint32_t>(std::min(entries.size(), kGuessedMembers));
        --depth_;
        return Value(std::allocate_shared<engine::ValueTable>(entryAllocator_, engine::ValueTable::FromDistinct(std::move(entries))));
    }

    // One of 64 buckets for a member name, from its length and its end characters.
    static unsigned NameSignature(std::string_view name) {
        if (name.empty()) return 0;
        const auto front = static_cast<unsigned char>(name.front());
        const auto back = static_cast<unsigned char>(name.back());
        return (front * 31u + back * 7u + static_cast<unsigned>(name.size()) * 17u) & 63u;
    }

    // A list is made before its elements, with the room of the last list at the same depth
    // (up to kGuessedMembers), and its elements are made in it. Elements past
    // that room are made in the level's room for them (a nested list has a level of its
    // own), then moved to the list, which grows once to its size.
    Value ParseArray() {
        if (!Enter()) return Value();
        PrepareArena();
        auto list = std::allocate_shared<engine::ValueList>(listAllocator_, listAllocator_);
        Level& level = levels_[static_cast<std::size_t>(depth_)];
        list->reserve(level.elements > 0 ? level.elements : kFirstGuess);
        std::vector<Value>& spilled = level.spilled;
        for (;;) {
            SkipWhitespace();
            if (pos_ == text_.size()) return Fail();
            const char c = text_[pos_];
            if (c == ',') {
                ++pos_;
                continue;
            }
            if (c == ']') {
                ++pos_;
                break;
            }
            if (list->size() < list->capacity())
                list->emplace_back(NextValue{*this});
            else
                spilled.emplace_back(NextValue{*this});
            if (failed_) return Fail();
        }
        if (!spilled.empty()) {
            list->reserve(list->size() + spilled.size());
            list->insert(list->end(), std::make_move_iterator(spilled.begin()), std::make_move_iterator(spilled.end()));
            spilled.clear();
        }
        level.elements = static_cast<std::uint32_t>(std::min(list->size(), kGuessedMembers));
        --depth_;
        return Value(std::move(list));
    }

    // The next value, read where it is converted: a member or element is made in its place.
    struct NextValue {
        Decoder& decoder;
        operator Value() const { return decoder.ParseValue(); }
    };

    Value ParseString() {
        // Without escapes the string is its text up to the quote, copied once.
        const PlainRun run = ScanPlainRun();
        if (run.closed) {
            const std::string_view text(text_.data() + pos_, run.length);
            pos_ += run.length + 1;
            return run.ascii ? Value(text) : Text(text);
        }
        std::size_t length = 0;
        bool ascii = run.ascii;
        switch (ReadStringBody(run, length, ascii)) {
            case StringRead::Done: {
                const std::string_view text(unescaped_.data(), length);
                return ascii ? Value(text) : Text(text);
            }
            case StringRead::BadHex: return Value(std::string());
            case StringRead::Failed: break;
        }
        return Value();
    }

    // A string value; bytes outside well-formed UTF-8 read as U+FFFD, as the encoder writes
    // them, so that what is encoded decodes to the same text.
    static Value Text(std::string_view text) {
        if (engine::utf8::IsValid(text)) return Value(text);
        return Value(engine::utf8::Repaired(text));
    }

    enum class StringRead { Done, Failed, BadHex };

    // The string from pos_ (past its opening quote), whose first run is `run`, written out
    // at the start of the room for unescaped text; `length` is then its length there, and
    // `ascii` whether it copied no byte above 127 (the characters its escapes name are
    // well-formed UTF-8). A failure also marks the decode failed.
    StringRead ReadStringBody(PlainRun run, std::size_t& length, bool& ascii) {
        const char* const text = text_.data();
        const std::size_t size = text_.size();
        std::size_t pos = pos_;
        std::size_t written = 0;
        ascii = run.ascii;
        std::size_t plain = run.length;
        const auto finish = [&](StringRead result) {
            pos_ = pos;
            length = written;
            if (result != StringRead::Done) failed_ = true;
            return result;
        };
        for (;;) {
            // Room for the run and for what one escape writes (at most four bytes).
            if (unescaped_.size() < written + plain + 4)
                unescaped_.resize(std::max(written + plain + 4, unescaped_.size() * 2));
            char* out = unescaped_.data() + written;
            std::memcpy(out, text + pos, plain);
            out += plain;
            pos += plain;
            written += plain;
            if (pos >= size) break;
            if (text[pos] == '"') {
                ++pos;
                return finish(StringRead::Done);
            }
            if (text[pos] == '\\') {
                ++pos;
                if (pos >= size) break;
                const char escaped = text[pos++];
                switch (escaped) {
                    case '"': *out++ = '"'; break;
                    case '\\': *out++ = '\\'; break;
                    case '/': *out++ = '/'; break;
                    case 'b': *out++ = '\b'; break;
                    case 'f': *out++ = '\f'; break;
                    case 'n': *out++ = '\n'; break;
                    case 'r': *out++ = '\r'; break;
                    case 't': *out++ = '\t'; break;
                    case 'u': {
                        const std::string_view rest = text_.substr(pos);
                        const bool fourAscii = rest.size() >= 4 && static_cast<unsigned char>(rest[0] | rest[1] | rest[2] | rest[3]) < 0x80;
                        if (!fourAscii && engine::utf8::Utf16Length(rest, 4) < 4) return finish(StringRead::Failed);
                        std::uint32_t code = 0;
                        if (!ReadHex4(rest, code)) return finish(StringRead::BadHex);
                        pos += 4;
                        if (code >= 0xD800 && code <= 0xDFFF) {
                            // A high surrogate escape followed by a low one names one character
                            // beyond U+FFFF, as the encoder writes it; a lone one is an error.
                            const std::string_view next = text_.substr(pos);
                            std::uint32_t low = 0;
                            if (code > 0xDBFF || next.size() < 6 || next[0] != '\\' || next[1] != 'u' ||
                                !ReadHex4(next.substr(2), low) || low < 0xDC00 || low > 0xDFFF) {
                                throw FormatError("JSON: escape \\u" + std::string(rest.substr(0, 4)) +
                                                  " names a lone surrogate code point");
                            }
                            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                            pos += 6;
                        }
                        out = engine::utf8::Write(out, code);
                        break;
                    }
                    default:
                        // Dropped with its backslash; skip the rest of a multi-byte character.
                        --pos;
                        (void)engine::utf8::Decode(text_, pos);
                        break;
                }
                written = static_cast<std::size_t>(out - unescaped_.data());
            } else {
                ascii = false;  // a byte above 127: the runs from here go on to a quote or backslash
            }
            plain = ascii ? PlainRunLength<true>(text + pos, size - pos) : PlainRunLength<false>(text + pos, size - pos);
        }
        return finish(StringRead::Failed);
    }

    // A number's kind: int32 or int64 when it is an integer that fits, float when the float's
    // seven digits read back as the number, else double. A run of number characters that is
    // no number reads as absent without failing.
    Value ParseNumber() {
        const char* const text = text_.data();
        const char* const first = text + pos_;
        const char* const last = text + text_.size();
        // A plain integer of up to 18 digits is read in the one scan.
        const char* p = first;
        const bool negative = *p == '-';
        if (negative) ++p;
        const char* const digitsBegin = p;
        std::uint64_t magnitude = 0;
        while (p < last && IsDigit(*p) && p - digitsBegin < 18) {
            magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
            ++p;
        }
        if (p > digitsBegin && (p == last || !IsNumberRunChar(*p))) {
            pos_ = static_cast<std::size_t>(p - text);
            const std::int64_t value =
                negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
            if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
                return Value(static_cast<int32_t>(value));
            return Value(value);
        }
        // More digits than that: an integer in the int32 or int64 range, or else a float style.
        if (p < last && IsDigit(*p)) return ParseLongNumber(first);
        // Past a sign, a character other than a digit makes it no integer: a float style read
        // in one scan, none when the run of number characters goes on past it.
        FloatText number;
        const bool scanned = ScanFloatStyle(first, last, number);
        const char* end = scanned ? number.end : first;
        const bool whole = scanned && (end == last || !IsNumberRunChar(*end));
        while (end < last && IsNumberRunChar(*end)) ++end;
        pos_ = static_cast<std::size_t>(end - text);
        double doubleValue = 0;
        DecimalDigits decimal;
        if (!whole || !FloatStyleValue(number, doubleValue, &decimal)) return Value();
        return RealValue(doubleValue, decimal);
    }

    Value ParseLongNumber(const char* first) {
        const std::size_t begin = static_cast<std::size_t>(first - text_.data());
        while (pos_ < text_.size() && IsNumberRunChar(text_[pos_])) ++pos_;
        const std::string_view run = text_.substr(begin, pos_ - begin);
        int32_t intValue = 0;
        if (ReadInteger(run, intValue)) return Value(intValue);
        int64_t longValue = 0;
        if (ReadInteger(run, longValue)) return Value(longValue);
        double doubleValue = 0;
        DecimalDigits decimal;
        if (!ReadFloatStyle(run, doubleValue, &decimal)) return Value();
        return RealValue(doubleValue, decimal);
    }

    static Value RealValue(double value, const DecimalDigits& decimal) {
        const auto single = static_cast<float>(value);
        if (FloatTextReadsBack(single, value, decimal)) return Value(single);
        return Value(value);
    }

    // The tree's lists and tables, their room and their shared counts, come from one arena that
    // the tree owns, made with the first of them: a decode takes a few large blocks, and the
    // tree goes without giving back each piece. The arena closes when the decode ends, so a
    // decoded list or table that grows later takes heap memory: the arena keeps the size the
    // decode gave it, whatever is done with the tree, until its last piece goes.
    void PrepareArena() {
        if (listAllocator_.arena()) return;
        // A tree takes five to nine bytes per byte of text (more in small nested documents):
        // the first block, made with the arena, is meant to hold the whole tree of a small
        // text. Blocks stay small enough for the heap to hand back the room of an earlier
        // decode instead of mapping fresh pages.
        constexpr std::size_t kFirstBlockExtra = 1024;
        constexpr std::size_t kLargestBlock = std::size_t{1} << 20;
        const std::size_t firstBlock = text_.size() < kLargestBlock / 10 ? text_.size() * 10 + kFirstBlockExtra : kLargestBlock;
        listAllocator_ = engine::ArenaAllocator<Value>::Adopt(engine::Arena::New(firstBlock, kLargestBlock));
        entryAllocator_ = engine::ArenaAllocator<engine::ValueTable::value_type>(listAllocator_);
    }

    static constexpr std::size_t kFirstGuess = 4;
    static constexpr std::size_t kGuessedMembers = 32;

    static DecodeStacks& SavedStacks() {
        thread_local DecodeStacks stacks;
        return stacks;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    int deepest_ = 0;  // the deepest level entered
    bool failed_ = false;
    std::vector<Level> levels_;
    std::string unescaped_;  // its size is its room: a string with escapes is written at its start
    engine::ArenaAllocator<Value> listAllocator_;
    engine::ArenaAllocator<engine::ValueTable::value_type> entryAllocator_;
};

// Collation weight of an ASCII character at the first level: controls, white space,
// punctuation and symbols, digits, then letters without regard to case.
int PrimaryWeight(std::uint32_t c) {
    if (c >= 'a' && c <= 'z') return 1000 + static_cast<int>(c - 'a') * 2;
    if (c >= 'A' && c <= 'Z') return 1000 + static_cast<int>(c - 'A') * 2;
    if (c >= '0' && c <= '9') return 900 + static_cast<int>(c - '0');
    if (c < 0x80) return static_cast<int>(c);
    return 2000 + static_cast<int>(c);
}

// The character at `pos`, ASCII without a call.
std::uint32_t NextCharacter(const std::string& text, std::size_t& pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
        ++pos;
        return byte;
    }
    return engine::utf8::Decode(text, pos);
}

// A culture-style ascending order: letters alphabetically regardless of case (lower case first
// among equals), punctuation before digits before letters; byte order breaks the last ties.
bool CollationLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    int caseOrder = 0;
    while (i < a.size() && j < b.size()) {
        const std::uint32_t ca = NextCharacter(a, i);
        const std::uint32_t cb = NextCharacter(b, j);
        if (ca == cb) continue;
        const int wa = PrimaryWeight(ca);
        const int wb = PrimaryWeight(cb);
        if (wa != wb) return wa < wb;
        if (caseOrder == 0) caseOrder = ca > cb ? -1 : 1;  // 'a' (0x61) before 'A' (0x41)
    }
    if (i < a.size() || j < b.size()) return j < b.size();
    if (caseOrder != 0) return caseOrder < 0;
    return a < b;
}

// The text being written: a buffer grown by doubling and written through a pointer, without
// a size check per character.
class TextBuffer {
public:
    explicit TextBuffer(std::size_t capacity) { text_.resize(capacity); }

    // Room for `n` more characters; Commit then takes what was written there.
    char* Reserve(std::size_t n) {
        if (text_.size() - used_ < n) Grow(n);
        return text_.data() + used_;
    }
    void Commit(const char* end) { used_ = static_cast<std::size_t>(end - text_.data()); }

    TextBuffer& operator+=(char c) {
        *Reserve(1) = c;
        ++used_;
        return *this;
    }
    TextBuffer& operator+=(std::string_view text) {
        append(text.data(), text.size());
        return *this;
    }
    void append(const char* text, std::size_t n) {
        std::memcpy(Reserve(n), text, n);
        used_ += n;
    }
    void append(std::size_t n, char c) {
        std::memset(Reserve(n), c, n);
        used_ += n;
    }

    std::string Take() {
        text_.resize(used_);
        return std::move(text_);
    }

private:
    [[gnu::noinline]] void Grow(std::size_t n) { text_.resize(std::max(text_.size() * 2, used_ + n)); }

    std::string text_;
    std::size_t used_ = 0;
};

// Copies the characters among `size` at `text` before the first that a string's text does not
// show as it is (a control character, DEL, a byte above 127, a quote or a backslash) to `out`,
// which has room for `size` characters and, when `size` is 16 or more, for 16; returns how many
// it copied. Sixteen at a time with SSE2, eight at a time without it.
std::size_t CopyPlainOutputRun(const char* text, std::size_t size, char* out) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // As signed bytes, those below 32 and those above 127 are all less than 32.
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i del = _mm_set1_epi8(0x7F);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        // Stored whole: what follows the run is written over (the room is the text's six times).
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), chunk);
        const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(chunk, space), _mm_cmpeq_epi8(chunk, del)),
                                           _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)));
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(marks));
        if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found));
    }
#endif
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    // Bytes below `n` (at most 128); the lowest marked byte is exact, as in PlainRunLength.
    const auto below = [](std::uint64_t word, std::uint64_t n) { return (word - kOnes * n) & ~word & kHighs; };
    for (; std::endian::native == std::endian::little && i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, 8);
        std::memcpy(out + i, &word, 8);
        const std::uint64_t found = below(word, ' ') | (word & kHighs) | below(word ^ (kOnes * 0x7F), 1) |
                                    below(word ^ (kOnes * '"'), 1) | below(word ^ (kOnes * '\\'), 1);
        if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found) >> 3);
    }
    for (; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c > 126 || c == '"' || c == '\\') break;
        out[i] = static_cast<char>(c);
    }
    return i;
}

// The names of a table's members and the order the encoder writes them in.
struct Shape {
    std::vector<std::string> names;
    std::vector<std::uint32_t> order;
};

// What the encoder keeps per thread between encodes: the last shape at each depth, room for a
// number's text, and the length of the last text, from which the next text's room is guessed.
struct EncodeState {
    std::deque<Shape> shapes;  // by depth; growing keeps the shapes in place
    std::string number;
    std::size_t lastLength = 0;
};

class Encoder {
public:
    Encoder(bool prettyPrint, int indent)
        : pretty_(prettyPrint),
          levelIndent_(prettyPrint && indent >= 1 ? std::string(static_cast<std::size_t>(indent), ' ') : std::string()),
          state_(State()),
          out_(FirstRoom(state_.lastLength)) {}

    bool SerializeValue(const Value& value) {
        switch (value.kind()) {
            case Value::Kind::Absent: out_ += "null"; return true;
            case Value::Kind::String: SerializeString(value.AsString()); return true;
            case Value::Kind::Table: return SerializeObject(*value.AsTable());
            case Value::Kind::List: return SerializeArray(*value.AsList());
            case Value::Kind::Int: AppendInteger(value.AsInt()); return true;
            case Value::Kind::Long: AppendInteger(value.AsLong()); return true;
            case Value::Kind::Float: return SerializeReal(value.AsFloat(), true);
            case Value::Kind::Double: return SerializeReal(value.AsDouble(), false);
            case Value::Kind::Bool: out_ += value.AsBool() ? "true" : "false"; return true;
            case Value::Kind::Object: return false;
        }
        return false;
    }

    std::string Take() {
        std::string text = out_.Take();
        state_.lastLength = text.size();
        return text;
    }

private:
    // A line break and the indentation of the current depth.
    void NewLine(int level) {
        if (!pretty_) return;
        out_ += '\n';
        for (int i = 0; i < level; ++i) out_ += levelIndent_;
    }

    // Counts the containers being written: a tree deeper than the decoder reads (or one built in
    // code that contains itself) fails the encoding instead of exhausting the stack.
    bool Enter() { return ++depth_ <= JSON::MAX_DEPTH; }

    // The members' order, by collation of their names. Objects of one shape (the same names in
    // the same order, as in a list of records) reuse the order found for the previous one.
    // The shapes carry over from one encode to the next; a shape whose names were not all
    // written (the heap failed) has fewer names than places and matches no table.
    const std::vector<std::uint32_t>& MemberOrder(const engine::ValueTable& table) {
        std::deque<Shape>& shapes = state_.shapes;
        if (shapes.size() < static_cast<std::size_t>(depth_)) shapes.resize(static_cast<std::size_t>(depth_));
        Shape& shape = shapes[static_cast<std::size_t>(depth_) - 1];
        bool same = shape.names.size() == table.size() && shape.order.size() == table.size();
        std::size_t i = 0;
        for (auto member = table.begin(); same && member != table.end(); ++member, ++i)
            same = shape.names[i] == member->first;
        if (same) return shape.order;
        shape.names.clear();
        shape.order.resize(table.size());
        for (std::uint32_t k = 0; k < shape.order.size(); ++k) shape.order[k] = k;
        std::sort(shape.order.begin(), shape.order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return CollationLess((table.begin() + a)->first, (table.begin() + b)->first);
        });
        for (const auto& member : table) shape.names.push_back(member.first);
        return shape.order;
    }

    bool SerializeObject(const engine::ValueTable& table) {
        if (!Enter()) return false;
        out_ += '{';
        NewLine(depth_);
        const std::vector<std::uint32_t>& order = MemberOrder(table);
        for (std::size_t k = 0; k < order.size(); ++k) {
            const auto& member = *(table.begin() + order[k]);
            if (pretty_) {
                if (k > 0) {
                    out_ += ',';
                    NewLine(depth_);
                }
                SerializeString(member.first);
                out_ += ':';
            } else {
                // The comma, the name and the colon in one piece of room.
                char* out = out_.Reserve(member.first.size() * 6 + 4);
                if (k > 0) *out++ = ',';
                out = WriteString(out, member.first);
                *out++ = ':';
                out_.Commit(out);
            }
            if (!SerializeValue(member.second)) return false;
        }
        NewLine(depth_ - 1);
        out_ += '}';
        --depth_;
        return true;
    }

    bool SerializeArray(const engine::ValueList& list) {
        if (!Enter()) return false;
        out_ += '[';
        NewLine(depth_);
        bool first = true;
        for (const auto& element : list) {
            if (!first) {
                out_ += ',';
                NewLine(depth_);
            }
            first = false;
            if (!SerializeValue(element)) return false;
        }
        NewLine(depth_ - 1);
        out_ += ']';
        --depth_;
        return true;
    }

    static char* WriteUnitEscape(char* out, std::uint32_t unit) {
        static constexpr char kHex[] = "0123456789abcdef";
        *out++ = '\\';
        *out++ = 'u';
        *out++ = kHex[(unit >> 12) & 0xF];
        *out++ = kHex[(unit >> 8) & 0xF];
        *out++ = kHex[(unit >> 4) & 0xF];
        *out++ = kHex[unit & 0xF];
        return out;
    }

    // At most six characters per byte: a control character's escape, or a character beyond
    // U+FFFF (four bytes) as two escapes.
    void SerializeString(const std::string& text) { out_.Commit(WriteString(out_.Reserve(text.size() * 6 + 2), text)); }

    // The string's text at `out`, in room for text.size() * 6 + 2 characters; returns its end.
    // Runs of characters written as they are go at once.
    static char* WriteString(char* out, const std::string& text) {
        *out++ = '"';
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t plain = CopyPlainOutputRun(text.data() + pos, text.size() - pos, out);
            out += plain;
            pos += plain;
            if (pos == text.size()) break;
            const std::uint32_t c = engine::utf8::Decode(text, pos);
            char escaped = 0;
            switch (c) {
                case '"': escaped = '"'; break;
                case '\\': escaped = '\\'; break;
                case '\b': escaped = 'b'; break;
                case '\t': escaped = 't'; break;
                case '\n': escaped = 'n'; break;
                case '\f': escaped = 'f'; break;
                case '\r': escaped = 'r'; break;
                default: break;
            }
            if (escaped != 0) {
                *out++ = '\\';
                *out++ = escaped;
            } else if (c < 0x10000) {
                out = WriteUnitEscape(out, c);
            } else {
                const std::uint32_t offset = c - 0x10000;
                out = WriteUnitEscape(out, 0xD800 + (offset >> 10));
                out = WriteUnitEscape(out, 0xDC00 + (offset & 0x3FF));
            }
        }
        *out++ = '"';
        return out;
    }

    template <class Int>
    void AppendInteger(Int value) {
        char* out = out_.Reserve(24);
        out_.Commit(std::to_chars(out, out + 24, value).ptr);
    }

    // What the round-trip text of the number ("R": shortest digits, general layout) gives when
    // read again: an integer when it is one, else the general format with 15 significant
    // digits of the number it reads as. One shortest conversion decides; only a double that
    // needs more than 15 digits (or a subnormal one) is rounded again from its exact value.
    bool SerializeReal(double value, bool single) {
        if (!std::isfinite(value)) return false;
        const double magnitude = std::fabs(value);
        // A whole number below 10^7 (a float) or 10^15 (a double) lies less than one apart
        // from its neighbours, so its shortest digits are its own: its text is the integer's.
        if (magnitude < (single ? 1e7 : 1e15) && std::floor(magnitude) == magnitude) {
            if (magnitude == 0)
                out_ += '0';
            else
                AppendInteger(static_cast<std::int64_t>(value));
            return true;
        }
        char buffer[48];
        const char* end = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(magnitude),
                                                 std::chars_format::scientific).ptr
                                 : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific).ptr;
        // "d[.ddd]e<sign><exponent>"
        char digits[24];
        int count = 0;
        const char* p = buffer;
        for (; *p != 'e'; ++p)
            if (*p != '.') digits[count++] = *p;
        while (count > 0 && digits[count - 1] == '0') --count;
        if (count == 0) {
            out_ += '0';
            return true;
        }
        int exponent = 0;
        for (const char* digit = p + 2; digit < end; ++digit) exponent = exponent * 10 + (*digit - '0');
        if (p[1] == '-') exponent = -exponent;
        const int scale = exponent + 1;
        const bool negative = std::signbit(value);
        const int roundTripSwitch = std::max(count, single ? 7 : 15);
        if (scale >= count && scale <= roundTripSwitch) {
            if (negative) out_ += '-';
            out_.append(digits, static_cast<std::size_t>(count));
            out_.append(static_cast<std::size_t>(scale - count), '0');
            return true;
        }
        // Up to 15 digits the shortest ones are the 15-digit rounding as well, for a normal
        // double (a float's digits read as one always are).
        if (count <= 15 && (single || magnitude >= std::numeric_limits<double>::min())) {
            std::string& number = state_.number;
            number.clear();
            NumberText::AppendGeneral(number, negative, std::string_view(digits, static_cast<std::size_t>(count)), scale, 15);
            out_ += number;
        } else {
            out_ += NumberText::FormatDouble(value);
        }
        return true;
    }

    static EncodeState& State() {
        thread_local EncodeState state;
        return state;
    }

    // Room for the text: as much as the last text took (a little more), within limits, so that
    // encoding trees of one kind again and again rarely grows the text.
    static std::size_t FirstRoom(std::size_t lastLength) {
        constexpr std::size_t kMostGuessed = std::size_t{64} << 10;
        return std::clamp(lastLength + lastLength / 8, JSON::BUILDER_CAPACITY, kMostGuessed);
    }

    bool pretty_;
    std::string levelIndent_;
    EncodeState& state_;
    TextBuffer out_;
    int depth_ = 0;
};

}  // namespace

engine::Value JSON::JsonDecode(std::optional<std::string_view> json, bool& success) {
    success = true;
    if (!json) return Value();
    Decoder decoder(*json);
    Value value = decoder.ParseValue();
    success = !decoder.failed();
    return value;
}

engine::Value JSON::JsonDecode(std::optional<std::string_view> json) {
    bool success = true;
    return JsonDecode(json, success);
}

engine::Value JSON::JsonDecode(std::span<const std::uint8_t> bytes) {
    std::string text(bytes.size(), '?');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] < 128) text[i] = static_cast<char>(bytes[i]);
    }
    return JsonDecode(std::string_view(text));
}

std::optional<std::string> JSON::JsonEncode(const engine::Value& json, bool prettyPrint, int indent) {
    Encoder encoder(prettyPrint, indent);
    if (!encoder.SerializeValue(json)) return std::nullopt;
    return encoder.Take();
}

}  // namespace Morvant::Utility
