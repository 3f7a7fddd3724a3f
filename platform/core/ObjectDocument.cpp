#include "platform/core/ObjectDocument.h"

#include <functional>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "platform/core/Errors.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Prefabs.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace engine {
namespace {

using json = nlohmann::json;
using Kind = FieldType::Kind;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw FormatError(where.empty() ? what : where + ": " + what);
}

std::string JsonKind(const json& j) { return j.type_name(); }

// Where a value sits in the document, for messages: a chain of parts on the stack, spelled
// out only when something fails, so building an instance makes no strings of its places.
class Place {
public:
    explicit Place(std::string_view text) : text_(text) {}
    // `parent` followed by `separator` and `text`, as in "'Root' Type.Name" + "." + "speed".
    Place(const Place& parent, const char* separator, std::string_view text)
        : parent_(&parent), separator_(separator), text_(text) {}
    // `parent` followed by "[index]".
    Place(const Place& parent, std::size_t index) : parent_(&parent), index_(index), indexed_(true) {}

    [[nodiscard]] std::string str() const {
        std::string out = parent_ ? parent_->str() : std::string();
        if (indexed_) return out + "[" + std::to_string(index_) + "]";
        return out.append(separator_).append(text_);
    }

private:
    const Place* parent_ = nullptr;
    const char* separator_ = "";
    std::string_view text_;
    std::size_t index_ = 0;
    bool indexed_ = false;
};

[[noreturn]] void Fail(const Place& where, const std::string& what) { Fail(where.str(), what); }

const TypeInfo* FindType(const TypeRegistry* registry, std::string_view fullName) {
    const TypeInfo* info = registry ? registry->Find(fullName) : nullptr;
    return info ? info : TypeRegistry::BuiltIn().Find(fullName);
}

const TypeInfo* FindType(const TypeRegistry* registry, std::type_index cppType) {
    const TypeInfo* info = registry ? registry->Find(cppType) : nullptr;
    return info ? info : TypeRegistry::FindAnywhere(cppType);
}

bool IsReference(const json& j) { return j.is_object() && j.contains("ref"); }
bool IsAssetReference(const json& j) { return j.is_object() && j.contains("asset"); }

// Turns a reference object {"ref": path, "component"?: name} into the engine object it names.
using Resolver = std::function<Value(const json& reference, const Place& where)>;
// Turns {"asset": address} for a field of the given type into the template it names.
using AssetResolver = std::function<Value(const json& reference, const FieldType& type, const Place& where)>;

class Converter {
public:
    Converter(const TypeRegistry* registry, Resolver resolve, AssetResolver resolveAsset = nullptr)
        : registry_(registry), resolve_(std::move(resolve)), resolveAsset_(std::move(resolveAsset)) {}

    Value Convert(const json& j, const FieldType& type, const Place& where) const {
        switch (type.kind) {
            case Kind::Bool:
                if (!j.is_boolean()) Expected(j, "a boolean", where);
                return Value(j.get<bool>());
            case Kind::Int:
            case Kind::Enum: return Value(Int32(j, where));
            case Kind::Long:
                if (!j.is_number_integer() ||
                    (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())))
                    Expected(j, "a 64-bit integer", where);
                return Value(j.get<int64_t>());
            case Kind::Float:
                if (!j.is_number()) Expected(j, "a number", where);
                return Value(j.get<float>());
            case Kind::Double:
                if (!j.is_number()) Expected(j, "a number", where);
                return Value(j.get<double>());
            case Kind::String:
                if (!j.is_string()) Expected(j, "a string", where);
                return Value(j.get<std::string>());
            case Kind::Vector2: return Floats(j, 2, "xy", where);
            case Kind::Vector3: return Floats(j, 3, "xyz", where);
            case Kind::Vector4: return Floats(j, 4, "xyzw", where);
            case Kind::Quaternion: return Floats(j, 4, "xyzw", where);
            case Kind::Any: return Generic(j, where);
            case Kind::ArrayList:
                if (j.is_null()) return Value();
                if (!j.is_array()) Expected(j, "an array", where);
                return Generic(j, where);
            case Kind::HashTable:
                if (j.is_null()) return Value();
                if (!j.is_object() || IsReference(j)) Expected(j, "an object", where);
                return Generic(j, where);
            case Kind::List: {
                if (j.is_null()) return Value();
                if (!j.is_array()) Expected(j, "an array", where);
                Value out = Value::NewList();
                for (std::size_t i = 0; i < j.size(); ++i) out.AsList()->push_back(Convert(j[i], *type.element, Place(where, i)));
                return out;
            }
            case Kind::Dictionary: {
                if (j.is_null()) return Value();
                if (!j.is_object()) Expected(j, "an object", where);
                Value out = Value::NewTable();
                for (const auto& [key, item] : j.items()) out.AsTable()->set(key, Convert(item, *type.element, Place(where, ".", key)));
                return out;
            }
            case Kind::Struct:
            case Kind::Object: return Instance(j, type, where);
            case Kind::EngineObject:
                if (j.is_null()) return Value();
                if (IsAssetReference(j) && resolveAsset_) return resolveAsset_(j, type, where);
                if (!IsReference(j)) Expected(j, "a reference {\"ref\": path} or {\"asset\": address}", where);
                return resolve_(j, where);
        }
        Fail(where, "unsupported field type");
    }

    // Sets the members of a JSON object on an instance of `info`.
    void SetFields(void* self, const TypeInfo& info, const json& members, const Place& where,
                   std::initializer_list<std::string_view> skip = {}) const {
        for (const auto& [name, item] : members.items()) {
            bool skipped = false;
            for (auto s : skip) skipped = skipped || s == name;
            if (skipped) continue;
            const FieldInfo* field = info.FindField(name);
            if (!field) Fail(where, "type '" + info.fullName + "' has no field '" + name + "'");
            SetField(self, *field, item, Place(where, ".", name));
        }
    }

    void SetField(void* self, const FieldInfo& field, const json& item, const Place& where) const {
        Value v = Convert(item, field.type, where);
        if (self) Set(self, field, v, where);
    }

    static void Set(void* self, const FieldInfo& field, const Value& v, const Place& where) {
        try {
            field.set(self, v);
        } catch (const TypeMismatchError& e) {
            Fail(where, e.what());
        }
    }

private:
    [[noreturn]] static void Expected(const json& j, const std::string& expected, const Place& where) {
        Fail(where, "expected " + expected + ", found " + JsonKind(j));
    }

    static int32_t Int32(const json& j, const Place& where) {
        if (!j.is_number_integer()) Expected(j, "an integer", where);
        if (j.is_number_unsigned()) {
            if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                Fail(where, "integer out of the 32-bit range");
            return static_cast<int32_t>(j.get<uint64_t>());
        }
        const int64_t v = j.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            Fail(where, "integer out of the 32-bit range");
        return static_cast<int32_t>(v);
    }

    static Value Floats(const json& j, int count, const char* names, const Place& where) {
        Value out = Value::NewList();
        if (j.is_array() && static_cast<int>(j.size()) == count) {
            for (const auto& item : j) {
                if (!item.is_number()) Expected(item, "a number", where);
                out.AsList()->push_back(Value(item.get<float>()));
            }
            return out;
        }
        if (j.is_object()) {
            for (int i = 0; i < count; ++i) {
                const std::string key(1, names[i]);
                auto it = j.find(key);
                if (it == j.end() || !it->is_number()) Fail(where, "member '" + key + "' must be a number");
                out.AsList()->push_back(Value(it->get<float>()));
            }
            if (static_cast<int>(j.size()) != count) Fail(where, "unexpected members in a vector");
            return out;
        }
        Expected(j, "an array of " + std::to_string(count) + " numbers", where);
    }

    Value Generic(const json& j, const Place& where) const {
        switch (j.type()) {
            case json::value_t::null: return Value();
            case json::value_t::boolean: return Value(j.get<bool>());
            case json::value_t::number_integer: {
                const int64_t v = j.get<int64_t>();
                if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
                    return Value(static_cast<int32_t>(v));
                return Value(v);
            }
            case json::value_t::number_unsigned: {
                const uint64_t v = j.get<uint64_t>();
                if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return Value(static_cast<int32_t>(v));
                if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Value(static_cast<int64_t>(v));
                return Value(static_cast<double>(v));
            }
            case json::value_t::number_float: return Value(j.get<double>());
            case json::value_t::string: return Value(j.get<std::string>());
            case json::value_t::array: {
                Value out = Value::NewList();
                for (std::size_t i = 0; i < j.size(); ++i) out.AsList()->push_back(Generic(j[i], Place(where, i)));
                return out;
            }
            case json::value_t::object: {
                if (IsReference(j)) return resolve_(j, where);
                // A template named by address, as a tree inside the template names a task's
                // projectile or minion template.
                if (IsAssetReference(j) && j.size() == 1 && resolveAsset_) {
                    FieldType templateType;
                    templateType.kind = Kind::EngineObject;
                    templateType.cppType = std::type_index(typeid(ObjectTemplate));
                    return resolveAsset_(j, templateType, where);
                }
                Value out = Value::NewTable();
                for (const auto& [key, item] : j.items()) out.AsTable()->set(key, Generic(item, Place(where, ".", key)));
                return out;
            }
            default: Fail(where, "unsupported JSON value");
        }
    }

    // A registered value type or shared object, written as an object of its fields; a shared
    // object may name a derived type under "class".
    Value Instance(const json& j, const FieldType& type, const Place& where) const {
        if (j.is_null()) {
            if (type.kind == Kind::Object) return Value();
            Expected(j, "an object", where);
        }
        if (!j.is_object()) Expected(j, "an object", where);
        const TypeInfo* info = FindType(registry_, type.cppType);
        if (!info) Fail(where, std::string("the field's type (") + type.cppType.name() + ") is not registered");
        if (type.kind == Kind::Object && j.contains("class")) {
            const json& name = j["class"];
            if (!name.is_string()) Fail(where, "\"class\" must be a string");
            const TypeInfo* named = FindType(registry_, name.get<std::string>());
            if (!named) Fail(where, "no type named '" + name.get<std::string>() + "'");
            info = named;
        }
        if (!info->factory) Fail(where, "type '" + info->fullName + "' cannot be created without arguments");
        ObjectRef instance = info->CreateInstance();
        if (!codec::Upcast(instance.ptr.get(), instance.type, type.cppType))
            Fail(where, "type '" + info->fullName + "' does not fit the field");
        SetFields(instance.ptr.get(), *info, j, where, {"class"});
        return Value(std::move(instance));
    }

    const TypeRegistry* registry_;
    Resolver resolve_;
    AssetResolver resolveAsset_;
};

// Whether a JSON value holds an object with the member `key` ("ref", "asset") somewhere.
bool Holds(const json& j, const char* key) {
    if (j.is_object() && j.contains(key)) return true;
    if (!j.is_structured()) return false;
    for (const auto& item : j)
        if (Holds(item, key)) return true;
    return false;
}

// Whether every instance of a template may be given the same value of a field: a plain
// scalar; or a value the field lets instances share that names no object of the instance (an
// asset reference inside a loosely typed value names a template, the same for all of them).
bool SameForEveryInstance(const FieldInfo& field, const json& value) {
    if (FieldType::IsScalar(field.type.kind)) return true;
    switch (field.type.kind) {
        case Kind::Any:
        case Kind::ArrayList:
        case Kind::HashTable: return field.share && !Holds(value, "ref");
        default: return field.share && !Holds(value, "ref") && !Holds(value, "asset");
    }
}

// Checks a node's members against the schema and reads it.
class Parser {
public:
    explicit Parser(const TypeRegistry* registry) : registry_(registry) {}

    ObjectDocument::Node ParseNode(const json& j, const std::string& where) const {
        if (!j.is_object()) Fail(where, "an object description must be a JSON object, found " + JsonKind(j));
        ObjectDocument::Node node;
        auto name = j.find("name");
        if (name == j.end() || !name->is_string()) Fail(where, "an object needs a string \"name\"");
        node.name = name->get<std::string>();
        const std::string here = where.empty() ? "'" + node.name + "'" : where + "/'" + node.name + "'";
        for (const auto& [key, item] : j.items()) {
            if (key == "name") continue;
            if (key == "active") {
                if (!item.is_boolean()) Fail(here, "\"active\" must be a boolean");
                node.active = item.get<bool>();
            } else if (key == "layer") {
                if (!item.is_number_integer() || item.get<int64_t>() < 0 || item.get<int64_t>() > 31)
                    Fail(here, "\"layer\" must be an integer from 0 to 31");
                node.layer = item.get<int>();
            } else if (key == "tag") {
                if (!item.is_string()) Fail(here, "\"tag\" must be a string");
                node.tag = item.get<std::string>();
            } else if (key == "transform") {
                ParseTransform(item, node, here);
            } else if (key == "components") {
                if (!item.is_array()) Fail(here, "\"components\" must be an array");
                for (std::size_t i = 0; i < item.size(); ++i) node.components.push_back(ParseComponent(item[i], here));
            } else if (key == "children") {
                if (!item.is_array()) Fail(here, "\"children\" must be an array");
                for (const auto& child : item) node.children.push_back(ParseNode(child, here));
            } else {
                Fail(here, "unknown member \"" + key + "\"");
            }
        }
        return node;
    }

private:
    static glm::vec3 Vec3(const json& j, const std::string& where) {
        Value v = Converter(nullptr, nullptr).Convert(j, codec::Scalar(Kind::Vector3), Place(where));
        const auto& list = *v.AsList();
        return {list[0].AsFloat(), list[1].AsFloat(), list[2].AsFloat()};
    }

    static void ParseTransform(const json& j, ObjectDocument::Node& node, const std::string& where) {
        if (!j.is_object()) Fail(where, "\"transform\" must be an object");
        for (const auto& [key, item] : j.items()) {
            const std::string here = where + ".transform." + key;
            if (key == "position") node.position = Vec3(item, here);
            else if (key == "euler") node.euler = Vec3(item, here);
            else if (key == "scale") node.scale = Vec3(item, here);
            else Fail(where, "unknown transform member \"" + key + "\"");
        }
    }

    ObjectDocument::ComponentNode ParseComponent(const json& j, const std::string& where) const {
        if (!j.is_object()) Fail(where, "a component must be a JSON object");
        auto type = j.find("type");
        if (type == j.end() || !type->is_string()) Fail(where, "a component needs a string \"type\"");
        const std::string typeName = type->get<std::string>();
        const TypeInfo* info = FindType(registry_, typeName);
        if (!info) Fail(where, "unknown component type '" + typeName + "'");
        if (!info->isComponent || !info->componentFactory) Fail(where, "type '" + typeName + "' is not a creatable component");
        ObjectDocument::ComponentNode node;
        node.type = info;
        node.where = where + " " + info->fullName;
        for (const auto& [key, item] : j.items()) {
            if (key == "type") continue;
            if (key != "fields") Fail(where, "unknown component member \"" + key + "\"");
            if (!item.is_object()) Fail(where, "\"fields\" of '" + typeName + "' must be an object");
            for (const auto& [fieldName, value] : item.items()) {
                const FieldInfo* field = info->FindField(fieldName);
                if (!field) Fail(where, "component '" + typeName + "' has no field '" + fieldName + "'");
                ObjectDocument::FieldValue f;
                f.field = field;
                f.json = value;
                f.sameForEveryInstance = SameForEveryInstance(*field, value);
                node.fields.push_back(std::move(f));
            }
        }
        return node;
    }

    const TypeRegistry* registry_;
};

// Finds the node a reference path names: below `root`, or from a root's name.
const ObjectDocument::Node* FindNode(const std::vector<ObjectDocument::Node>& roots, bool fromRootName,
                                     const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    const std::vector<ObjectDocument::Node>* level = &roots;
    const ObjectDocument::Node* node = nullptr;
    std::size_t first = 0;
    if (!fromRootName) {
        if (roots.empty()) return nullptr;
        node = &roots.front();
        level = &node->children;
    }
    for (std::size_t i = first; i < parts.size(); ++i) {
        const ObjectDocument::Node* next = nullptr;
        for (const auto& candidate : *level)
            if (candidate.name == parts[i]) {
                next = &candidate;
                break;
            }
        if (!next) return nullptr;
        node = next;
        level = &node->children;
    }
    return node;
}

struct Reference {
    std::string path;
    std::string component;
};

Reference ReadReference(const json& j, const Place& where) {
    Reference r;
    for (const auto& [key, item] : j.items()) {
        if (key == "ref") {
            if (!item.is_string()) Fail(where, "\"ref\" must be a string path");
            r.path = item.get<std::string>();
        } else if (key == "component") {
            if (!item.is_string()) Fail(where, "\"component\" must be a type name");
            r.component = item.get<std::string>();
        } else {
            Fail(where, "unknown reference member \"" + key + "\"");
        }
    }
    return r;
}

std::string ReadAssetAddress(const json& j, const Place& where) {
    std::string address;
    for (const auto& [key, item] : j.items()) {
        if (key != "asset") Fail(where, "unknown asset reference member \"" + key + "\"");
        if (!item.is_string() || item.get<std::string>().empty()) Fail(where, "\"asset\" must be a non-empty address");
        address = item.get<std::string>();
    }
    return address;
}

// The template at `address` from the installed resolver; FormatError naming the field when
// there is no resolver or the address gives no template.
std::shared_ptr<ObjectTemplate> LoadAsset(const std::string& address, const Place& where) {
    const ObjectTemplate::AssetResolver resolver = ObjectTemplate::GetAssetResolver();
    if (!resolver) Fail(where, "no asset resolver is installed to load \"" + address + "\"");
    std::shared_ptr<ObjectTemplate> asset;
    try {
        asset = resolver(address);
    } catch (const std::exception& e) {
        Fail(where, "asset \"" + address + "\" did not load: " + e.what());
    }
    if (!asset) Fail(where, "asset \"" + address + "\" does not resolve to a template");
    return asset;
}

Component* FindComponentOfType(GameObject* go, const TypeRegistry* registry, const std::string& typeName) {
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        const TypeInfo* info = FindType(registry, std::type_index(typeid(*c)));
        if (!info) continue;
        const TypeRegistry& r = registry ? *registry : TypeRegistry::BuiltIn();
        if (r.IsSubclassOf(*info, typeName)) return c;
    }
    return nullptr;
}

// The document of `text`. A syntax error or a number beyond the double range is a FormatError;
// so is a document nested too deep, refused before the recursive parse walks it.
json ParseJson(std::string_view text) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {
        throw FormatError(std::string("invalid JSON: ") + e.what());
    }
    if (JsonDeeperThan(j, kMaxJsonDepth))
        throw FormatError("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return j;
}

}  // namespace

ObjectDocument ObjectDocument::ParseTemplate(std::string_view text, const TypeRegistry* registry) {
    const json j = ParseJson(text);
    ObjectDocument doc;
    doc.registry_ = registry;
    doc.roots_.push_back(Parser(registry).ParseNode(j, ""));
    // A dry conversion checks every field value and reference now, not at the first instance.
    doc.Build(nullptr, nullptr, false);
    return doc;
}

ObjectDocument ObjectDocument::ParseScene(std::string_view text, const TypeRegistry* registry) {
    const json j = ParseJson(text);
    if (!j.is_object()) throw FormatError("a scene document must be a JSON object");
    ObjectDocument doc;
    doc.registry_ = registry;
    doc.pathsFromRootName_ = true;
    for (const auto& [key, item] : j.items()) {
        if (key == "name") continue;
        if (key != "objects") throw FormatError("unknown scene member \"" + key + "\"");
        if (!item.is_array()) throw FormatError("\"objects\" must be an array");
        Parser parser(registry);
        for (const auto& node : item) doc.roots_.push_back(parser.ParseNode(node, ""));
    }
    doc.Build(nullptr, nullptr, false);
    return doc;
}

std::vector<GameObject*> ObjectDocument::Build(Transform* parent, Scene* scene, bool cloneNames) const {
    // Without a scene and a parent this is the dry run that only checks the document.
    const bool dryRun = !parent && !scene;
    std::unordered_map<const Node*, GameObject*> built;
    std::vector<Ref<GameObject>> roots;

    Resolver resolve = [&](const json& reference, const Place& where) -> Value {
        const Reference r = ReadReference(reference, where);
        const Node* node = FindNode(roots_, pathsFromRootName_, r.path);
        if (!node) Fail(where, "reference to no object: \"" + r.path + "\"");
        if (!r.component.empty() && !FindType(registry_, r.component))
            Fail(where, "reference to an unknown component type '" + r.component + "'");
        if (dryRun) return Value();
        GameObject* go = built.at(node);
        if (r.component.empty()) return ObjectToValue(go);
        Component* c = FindComponentOfType(go, registry_, r.component);
        if (!c) Fail(where, "object \"" + r.path + "\" has no component '" + r.component + "'");
        return ObjectToValue(c);
    };
    AssetResolver resolveAsset = [&](const json& reference, const FieldType& type, const Place& where) -> Value {
        const std::string address = ReadAssetAddress(reference, where);
        const bool templateField =
            type.cppType == std::type_index(typeid(ObjectTemplate)) || type.cppType == std::type_index(typeid(Object));
        // A scene-object or component field names the template's prefab (or its component).
        const TypeInfo* componentType = FindType(registry_, type.cppType);
        if (componentType && !componentType->isComponent) componentType = nullptr;
        const bool prefabField = type.cppType == std::type_index(typeid(GameObject)) || componentType;
        if (!templateField && !prefabField)
            Fail(where, "an asset reference fits only a template, scene-object or registered component field");
        auto found = assets_.find(address);
        if (found == assets_.end()) found = assets_.emplace(address, LoadAsset(address, where)).first;
        if (templateField) return ObjectToValue(found->second.get());
        if (dryRun) return Value();
        GameObject* prefab = Prefabs::Of(*found->second);
        if (!componentType) return ObjectToValue(prefab);
        Component* c = FindComponentOfType(prefab, registry_, componentType->fullName);
        if (!c) Fail(where, "asset \"" + address + "\" has no component '" + componentType->fullName + "' at its root");
        return ObjectToValue(c);
    };
    Converter converter(registry_, resolve, resolveAsset);

    struct Pending {
        const ComponentNode* node;
        Component* component;
    };
    std::vector<Pending> pending;

    std::function<void(const Node&, Transform*, bool)> create = [&](const Node& node, Transform* under, bool isRoot) {
        GameObject* go = nullptr;
        if (!dryRun) {
            go = GameObject::Create(isRoot && cloneNames ? node.name + "(Clone)" : node.name, under);
            if (!under && scene && go->scene() != scene) Lifecycle::AttachRoot(scene, Lifecycle::Detach(go));
            if (isRoot) roots.emplace_back(go);
            built[&node] = go;
            Lifecycle::SetActiveSilently(go, node.active);
            go->SetLayer(node.layer);
            go->SetTag(node.tag);
            Transform* t = go->transform();
            t->SetLocalPosition(node.position);
            t->SetLocalEulerAngles(node.euler);
            t->SetLocalScale(node.scale);
        }
        for (const auto& c : node.components) {
            Component* component = dryRun ? nullptr : go->AttachComponent(c.type->componentFactory());
            pending.push_back({&c, component});
        }
        for (const auto& child : node.children) create(child, go ? go->transform() : nullptr, false);
    };

    Lifecycle::SuspendWaking();
    try {
        for (const auto& root : roots_) create(root, parent, true);
        for (const auto& p : pending) {
            void* self = p.component ? dynamic_cast<void*>(p.component) : nullptr;
            const Place component(p.node->where);
            for (const auto& f : p.node->fields) {
                const Place where(component, ".", f.field->name);
                if (!self || !f.sameForEveryInstance) {
                    converter.SetField(self, *f.field, f.json, where);
                    continue;
                }
                // Decoded once for all instances (the dry run only checks, as for other fields).
                if (!f.decoded) {
                    Value v = converter.Convert(f.json, f.field->type, where);
                    if (f.field->share) {
                        try {
                            v = f.field->share(v);
                        } catch (const TypeMismatchError& e) {
                            Fail(where, e.what());
                        }
                    }
                    f.decoded = std::move(v);
                }
                Converter::Set(self, *f.field, *f.decoded, where);
            }
        }
    } catch (...) {
        for (const auto& root : roots)
            if (root) Lifecycle::DestroyNow(root.get());
        Lifecycle::ResumeWaking();
        throw;
    }
    Lifecycle::ResumeWaking();
    std::vector<GameObject*> out;
    for (const auto& root : roots)
        if (root) out.push_back(root.get());
    return out;
}

}  // namespace engine
