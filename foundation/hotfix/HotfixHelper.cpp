#include "foundation/hotfix/HotfixHelper.h"

#include <bit>
#include <stdexcept>

#include "foundation/hotfix/HotUpdateManager.h"
#include "foundation/hotfix/ReflectedCall.h"
#include "platform/core/TypeRegistry.h"
#include "platform/module/CodeModule.h"

namespace Project {
namespace {

template <class T>
T ReadLittleEndian(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < sizeof(T))
        throw std::out_of_range("the byte array holds " + std::to_string(bytes.size()) + " bytes, " +
                                std::to_string(sizeof(T)) + " are needed");
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    if constexpr (sizeof(T) == 8) {
        return std::bit_cast<T>(bits);
    } else if constexpr (sizeof(T) == 4) {
        return std::bit_cast<T>(static_cast<std::uint32_t>(bits));
    } else if constexpr (sizeof(T) == 2) {
        return std::bit_cast<T>(static_cast<std::uint16_t>(bits));
    } else {
        return std::bit_cast<T>(static_cast<std::uint8_t>(bits));
    }
}

}  // namespace

const std::string& HotfixHelper::AssemblyFullName() {
    static const std::string name = engine::TypeRegistry::BuiltIn().name();
    return name;
}

const engine::TypeInfo* HotfixHelper::FindType(std::string_view typeFullName) {
    if (HotUpdateManager::ContainsType(typeFullName))
        if (auto module = HotUpdateManager::HotfixAssembly())
            if (const engine::TypeInfo* type = module->types().Find(typeFullName)) return type;
    return engine::TypeRegistry::BuiltIn().Find(typeFullName);
}

engine::Value HotfixHelper::CreateInstance(std::string_view typeFullName) {
    const engine::TypeInfo* type = FindType(typeFullName);
    if (!type) return {};
    return engine::Value(type->CreateInstance());
}

engine::Value HotfixHelper::Invoke(std::string_view typeFullName, std::string_view methodName,
                                   const engine::Value& instance, std::span<const engine::Value> arguments) {
    if (HotUpdateManager::IsHotfixReady() && HotUpdateManager::ContainsType(typeFullName))
        return HotUpdateManager::Invoke(typeFullName, methodName, instance, arguments);
    const engine::TypeInfo* type = engine::TypeRegistry::BuiltIn().Find(typeFullName);
    const engine::MethodInfo* method = type ? type->FindMethod(methodName) : nullptr;
    if (!method) return {};
    return ReflectedCall::Invoke(*type, *method, instance, arguments);
}

std::vector<const engine::TypeInfo*> HotfixHelper::GetTypes() {
    if (HotUpdateManager::IsHotfixReady()) return HotUpdateManager::GetSystemTypes();
    std::vector<const engine::TypeInfo*> types = engine::TypeRegistry::BuiltIn().Types();
    for (const auto& module : engine::CodeModule::Loaded()) {
        const auto own = module->types().Types();
        types.insert(types.end(), own.begin(), own.end());
    }
    return types;
}

std::string HotfixHelper::GetNameSpace(const engine::TypeInfo& type) {
    const auto cut = type.fullName.rfind('.');
    return cut == std::string::npos ? std::string() : type.fullName.substr(0, cut);
}

std::int32_t HotfixHelper::BitConverter_ToInt32(std::span<const std::uint8_t> b) { return ReadLittleEndian<std::int32_t>(b); }
std::int64_t HotfixHelper::BitConverter_ToInt64(std::span<const std::uint8_t> b) { return ReadLittleEndian<std::int64_t>(b); }
float HotfixHelper::BitConverter_ToSingle(std::span<const std::uint8_t> b) { return ReadLittleEndian<float>(b); }
double HotfixHelper::BitConverter_ToDouble(std::span<const std::uint8_t> b) { return ReadLittleEndian<double>(b); }
bool HotfixHelper::BitConverter_ToBoolean(std::span<const std::uint8_t> b) { return ReadLittleEndian<std::uint8_t>(b) != 0; }
char16_t HotfixHelper::BitConverter_ToChar(std::span<const std::uint8_t> b) { return ReadLittleEndian<char16_t>(b); }
std::int16_t HotfixHelper::BitConverter_ToInt16(std::span<const std::uint8_t> b) { return ReadLittleEndian<std::int16_t>(b); }
std::uint16_t HotfixHelper::BitConverter_ToUInt16(std::span<const std::uint8_t> b) { return ReadLittleEndian<std::uint16_t>(b); }
std::uint32_t HotfixHelper::BitConverter_ToUInt32(std::span<const std::uint8_t> b) { return ReadLittleEndian<std::uint32_t>(b); }
std::uint64_t HotfixHelper::BitConverter_ToUInt64(std::span<const std::uint8_t> b) { return ReadLittleEndian<std::uint64_t>(b); }

std::string HotfixHelper::BitConverter_ToString(std::span<const std::uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) out += '-';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0F];
    }
    return out;
}

void HotfixHelper::BitConverter_TryWriteBytes(std::span<std::uint8_t> destination, std::int32_t value) {
    if (destination.size() < 4) return;
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) destination[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

}  // namespace Project
