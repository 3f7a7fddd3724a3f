#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/core/Value.h"

namespace Project {

// Turns full type names into objects and method calls: the hot-update module first, the
// built-in types second. Safe to call from any thread.
class HotfixHelper {
public:
    HotfixHelper() = delete;

    // The full name of the built-in code module.
    [[nodiscard]] static const std::string& AssemblyFullName();

    // The type of that full name: the module's when the module holds it, else the built-in
    // one; null when neither has it.
    [[nodiscard]] static const engine::TypeInfo* FindType(std::string_view typeFullName);

    // A new object of the type made by its parameterless constructor; absent when neither
    // the module nor the built-in code holds the type. The constructor's exceptions (and
    // engine::TypeMismatchError for a type that cannot be made so) reach the caller.
    [[nodiscard]] static engine::Value CreateInstance(std::string_view typeFullName);

    // Calls the type's method by name (class-wide when `instance` is absent) and returns its
    // result; absent without calling anything when the type or the method is missing.
    static engine::Value Invoke(std::string_view typeFullName, std::string_view methodName,
                                const engine::Value& instance = {}, std::span<const engine::Value> arguments = {});

    // The module's types while one is loaded; else the types of the built-in code and of
    // every loaded module.
    [[nodiscard]] static std::vector<const engine::TypeInfo*> GetTypes();

    // The full name without its last "."-separated piece: "Project.Sheet.stage" gives
    // "Project.Sheet"; a name without a point gives "".
    [[nodiscard]] static std::string GetNameSpace(const engine::TypeInfo& type);

    // Little-endian reads from the start of the array; std::out_of_range when it is too short.
    [[nodiscard]] static std::int32_t BitConverter_ToInt32(std::span<const std::uint8_t> bytes);
    [[nodiscard]] static std::int64_t BitConverter_ToInt64(std::span<const std::uint8_t> bytes);
    [[nodiscard]] static float BitConverter_ToSingle(std::span<const std::uint8_t> bytes);
    [[nodiscard]] static double BitConverter_ToDouble(std::span<const std::uint8_t> bytes);
    [[nodiscard]] static bool BitConverter_ToBoolean(std::span<const std::uint8_t> bytes);
    [[nodiscard]] static char16_t BitConverter_ToChar(std::span<const std::uint8_t> bytes);
    [[nodiscard]] static std::int16_t BitConverter_ToInt16(std::span<const std::uint8_t> bytes);
    [[nodiscard]] static std::uint16_t BitConverter_ToUInt16(std::span<const std::uint8_t> bytes);
    [[nodiscard]] static std::uint32_t BitConverter_ToUInt32(std::span<const std::uint8_t> bytes);
    [[nodiscard]] static std::uint64_t BitConverter_ToUInt64(std::span<const std::uint8_t> bytes);
    // Two upper-case hex digits per byte joined by "-": "01-AB-FF"; "" for no bytes.
    [[nodiscard]] static std::string BitConverter_ToString(std::span<const std::uint8_t> bytes);
    // Writes the value little-endian into bytes 0-3 when the array has room; else nothing.
    static void BitConverter_TryWriteBytes(std::span<std::uint8_t> destination, std::int32_t value);
};

}  // namespace Project
