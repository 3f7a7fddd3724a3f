/*
 * Implements the variant-backed property value: typed access to its content, equality, and
 * factories for shared maps and lists.
 */
#include "services/publisher/PropertyValue.h"

namespace Com::Hollowmar::DataAcqu {

double PropertyNumber::ToDouble() const {
    return std::visit(
        [](const auto& v) -> double {
            // Decimal is a class with its own conversion, so it needs a branch apart from the
            // built-in numbers.
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, typedjson::Decimal>) return v.ToDouble();
            else return static_cast<double>(v);
        },
        value);
}

PropertyList* PropertyValue::List() const noexcept {
    const auto* list = std::get_if<PropertyListPtr>(&data_);
    return list ? list->get() : nullptr;
}

PropertyMap* PropertyValue::Map() const noexcept {
    const auto* map = std::get_if<PropertyMapPtr>(&data_);
    return map ? map->get() : nullptr;
}

bool PropertyValue::operator==(const PropertyValue& other) const {
    // Equal indexes mean both sides hold the same alternative, which lets the code below
    // dereference the other side's pointer unchecked.
    if (data_.index() != other.data_.index()) return false;
    if (const auto* n = Number()) {
        const auto* o = other.Number();
        // The number type counts too: an Int32 5 and an Int64 5 are not equal.
        return n->type == o->type && n->ToDouble() == o->ToDouble();
    }
    if (const auto* c = Char()) return c->unit == other.Char()->unit;
    if (const auto* x = Other()) return x->text == other.Other()->text;
    if (const auto* t = Text()) return *t == *other.Text();
    if (const auto* b = Bool()) return *b == *other.Bool();
    if (const auto* d = Date()) return *d == *other.Date();
    if (IsNone()) return true;
    // Compares addresses, so two separate empty maps differ.
    return List() == other.List() && Map() == other.Map();
}

PropertyMapPtr NewPropertyMap() { return std::make_shared<PropertyMap>(); }

PropertyListPtr NewPropertyList(ListKind kind) {
    auto list = std::make_shared<PropertyList>();
    list->kind = kind;
    return list;
}

}  // namespace Com::Hollowmar::DataAcqu
