#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <typeindex>

#include "platform/core/FieldCodec.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/json/JsonFormatter.h"
#include "platform/sdk/json/RecordFormatter.h"

namespace typedjson {

// Which formatter reads and writes each type. Made with the package's formatters of the
// primitive types (bool, 8- to 64-bit ints, float, double, Decimal, std::string) and its
// object formatter (engine::Value). Types the type registry describes are mapped by their
// fields without registration; Register puts a formatter of one's own in place of any.
// Thread-safe.
class JsonFormatterResolver {
public:
    JsonFormatterResolver();

    // The package's shared resolver, which the backend SDK reads and writes through.
    [[nodiscard]] static JsonFormatterResolver& Default();

    // Uses `formatter` for T from now on, replacing the one before.
    template <class T>
    void Register(std::shared_ptr<JsonFormatter<T>> formatter) {
        std::unique_lock lock(mutex_);
        formatters_[std::type_index(typeid(T))] = std::move(formatter);
    }
    // The registered formatter, else a field mapping for a registered type, else null.
    [[nodiscard]] std::shared_ptr<IJsonFormatter> Find(std::type_index type) const;

    // The formatter of T; throws JsonException when there is none.
    template <class T>
    [[nodiscard]] JsonFormatter<T>& Get() const {
        if constexpr (engine::Reflectable<T>) engine::TypeRegistry::BuiltIn().Register<T>();
        {
            std::shared_lock lock(mutex_);
            const auto it = formatters_.find(std::type_index(typeid(T)));
            if (it != formatters_.end()) {
                if (auto* typed = dynamic_cast<JsonFormatter<T>*>(it->second.get())) return *typed;
            }
        }
        if constexpr (requires { engine::FieldCodec<T>::TypeOf(); }) {
            static FieldTypeFormatter<T> byField;
            return byField;
        } else {
            throw JsonException(std::string("JSON: no formatter for type ") + typeid(T).name());
        }
    }

private:
    mutable std::shared_mutex mutex_;
    std::map<std::type_index, std::shared_ptr<IJsonFormatter>> formatters_;
    mutable std::map<std::type_index, std::shared_ptr<IJsonFormatter>> records_;
};

template <class T>
T JsonParser::Read() {
    return resolver_.Get<T>().ParseJson(*this, typeid(T), typeid(T));
}

}  // namespace typedjson
