#include "foundation/serialize/JSONSerializer.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/serialize/IntegerKeyDictionaryCodec.h"
#include "foundation/serialize/JSON.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/TypeRegistry.h"

namespace Morvant::Utility {
namespace {

using engine::TypeBuilder;
using engine::TypeRegistry;
using engine::Value;

enum class Color : int32_t { Red = 0, Green = 1, Blue = 7 };

struct Item {
    std::string name;
    int32_t count = 0;
    static void Reflect(TypeBuilder<Item>& b) {
        b.Name("Tests.Serialize.Item");
        b.Field("name", &Item::name);
        b.Field("count", &Item::count);
    }
};

struct Bag {
    std::vector<std::shared_ptr<Item>> items;
    engine::OrderedMap<std::string, std::shared_ptr<Item>> byName;
    std::shared_ptr<Item> best;
    std::shared_ptr<Item> none;
    std::vector<int32_t> numbers;
    Color color = Color::Red;
    bool open = false;
    int32_t small = 0;
    int64_t serial = 0;
    float weight = 0;
    double price = 0;
    std::string label = "default";
    Value anything;
    static void Reflect(TypeBuilder<Bag>& b) {
        b.Name("Tests.Serialize.Bag");
        b.Field("items", &Bag::items);
        b.Field("byName", &Bag::byName);
        b.Field("best", &Bag::best);
        b.Field("none", &Bag::none);
        b.Field("numbers", &Bag::numbers);
        b.Field("color", &Bag::color);
        b.Field("open", &Bag::open);
        b.Field("small", &Bag::small);
        b.Field("serial", &Bag::serial);
        b.Field("weight", &Bag::weight);
        b.Field("price", &Bag::price);
        b.Field("label", &Bag::label);
        b.Field("anything", &Bag::anything);
    }
};

struct Marked {
    int32_t shown = 1, hidden = 2, forced = 3, never = 4, debugOnly = 5, untagged = 6;
    static void Reflect(TypeBuilder<Marked>& b) {
        b.Name("Tests.Serialize.Marked");
        b.Field("shown", &Marked::shown);
        b.Field("hidden", &Marked::hidden).Private();
        b.Field("forced", &Marked::forced).Private().MustExport();
        b.Field("never", &Marked::never).DontExport();
        b.Field("debugOnly", &Marked::debugOnly).OptionExport("debug");
        b.Field("untagged", &Marked::untagged).OptionExport();
    }
};

struct Renamed {
    int32_t level = -1;
    static void Reflect(TypeBuilder<Renamed>& b) {
        b.Name("Tests.Serialize.Renamed");
        b.Field("level", &Renamed::level).DeserializeAlias("lvl");
    }
};

struct Animal {
    virtual ~Animal() = default;
    std::string kind = "animal";
    int32_t secret = 0;
    static void Reflect(TypeBuilder<Animal>& b) {
        b.Name("Tests.Serialize.Animal");
        b.Field("kind", &Animal::kind);
        b.Field("secret", &Animal::secret).Private();
    }
};

struct Dog : Animal {
    bool barks = true;
    static void Reflect(TypeBuilder<Dog>& b) {
        b.Name("Tests.Serialize.Animal+Dog");
        b.Base<Animal>();
        b.Field("barks", &Dog::barks);
    }
};

struct Kennel {
    std::shared_ptr<Animal> resident;
    static void Reflect(TypeBuilder<Kennel>& b) {
        b.Name("Tests.Serialize.Kennel");
        b.Field("resident", &Kennel::resident);
    }
};

// Reads and writes itself; also asks to be told after reading, which must not happen.
struct Custom : JSONSerializer::ICustomSerializer, JSONSerializer::ICallbackOnDeserialize {
    int32_t value = 0;
    bool told = false;
    bool sawNull = false;
    void Serialize(const std::shared_ptr<engine::ValueTable>& table) override { table->set("twice", Value(value * 2)); }
    void Deserialize(const std::shared_ptr<engine::ValueTable>& table) override {
        if (!table) sawNull = true;
        else if (const Value* v = table->get("twice")) value = v->AsInt() / 2;
    }
    void OnDeserialize() override { told = true; }
    static void Reflect(TypeBuilder<Custom>& b) {
        b.Name("Tests.Serialize.Custom");
        b.Field("value", &Custom::value);
        b.Interface<JSONSerializer::ICustomSerializer>(JSONSerializer::ICustomSerializer::FullName);
        b.Interface<JSONSerializer::ICallbackOnDeserialize>(JSONSerializer::ICallbackOnDeserialize::FullName);
    }
};

struct Holder {
    std::shared_ptr<Custom> custom;
    static void Reflect(TypeBuilder<Holder>& b) {
        b.Name("Tests.Serialize.Holder");
        b.Field("custom", &Holder::custom);
    }
};

struct Told : JSONSerializer::ICallbackOnDeserialize {
    int32_t a = 0;
    int32_t seen = -1;
    int calls = 0;
    void OnDeserialize() override {
        seen = a;
        ++calls;
    }
    static void Reflect(TypeBuilder<Told>& b) {
        b.Name("Tests.Serialize.Told");
        b.Field("a", &Told::a);
        b.Interface<JSONSerializer::ICallbackOnDeserialize>(JSONSerializer::ICallbackOnDeserialize::FullName);
    }
};

struct NoDefault {
    int32_t x = 0;
    static void Reflect(TypeBuilder<NoDefault>& b) {
        b.Name("Tests.Serialize.NoDefault");
        b.Field("x", &NoDefault::x);
        b.NoFactory();
    }
};

struct HasNoDefault {
    std::shared_ptr<NoDefault> inner;
    static void Reflect(TypeBuilder<HasNoDefault>& b) {
        b.Name("Tests.Serialize.HasNoDefault");
        b.Field("inner", &HasNoDefault::inner);
    }
};

struct ClassField {
    std::string cls = "oops";
    static void Reflect(TypeBuilder<ClassField>& b) {
        b.Name("Tests.Serialize.ClassField");
        b.Field("class", &ClassField::cls);
    }
};

struct IntKeyed {
    engine::OrderedMap<int32_t, std::shared_ptr<Item>> byId;
    static void Reflect(TypeBuilder<IntKeyed>& b) {
        b.Name("Tests.Serialize.IntKeyed");
        b.Field("byId", &IntKeyed::byId);
    }
};

struct Node {
    std::shared_ptr<Node> next;
    static void Reflect(TypeBuilder<Node>& b) {
        b.Name("Tests.Serialize.Node");
        b.Field("next", &Node::next);
    }
};

// Two unrelated types under one full name, in two module registries.
struct FirstTwin {
    int32_t first = 0;
    static void Reflect(TypeBuilder<FirstTwin>& b) {
        b.Name("Tests.Serialize.Twin");
        b.Field("first", &FirstTwin::first);
    }
};
struct SecondTwin {
    int32_t second = 0;
    static void Reflect(TypeBuilder<SecondTwin>& b) {
        b.Name("Tests.Serialize.Twin");
        b.Field("second", &SecondTwin::second);
    }
};

// A module registry holding the test types, searched for the length of each test.
class JSONSerializerTest : public ::testing::Test {
protected:
    static TypeRegistry& Module() {
        static TypeRegistry* registry = [] {
            auto* r = new TypeRegistry("TestModule");
            r->Register<Item>();
            r->Register<Bag>();
            r->Register<Marked>();
            r->Register<Renamed>();
            r->Register<Animal>();
            r->Register<Dog>();
            r->Register<Kennel>();
            r->Register<Custom>();
            r->Register<Holder>();
            r->Register<Told>();
            r->Register<NoDefault>();
            r->Register<HasNoDefault>();
            r->Register<ClassField>();
            r->Register<IntKeyed>();
            r->Register<Node>();
            r->Register<FirstTwin>();
            return r;
        }();
        return *registry;
    }
    void SetUp() override { JSONSerializer::AddModuleRegistry(Module()); }
    void TearDown() override { JSONSerializer::RemoveModuleRegistry(Module()); }

    static engine::ValueTable& Table(const Value& v) { return *v.AsTable(); }
    template <class T>
    static std::shared_ptr<T> Object(const Value& v) {
        return v.TryObject<T>();
    }
};

std::shared_ptr<Item> MakeItem(std::string name, int32_t count) {
    auto item = std::make_shared<Item>();
    item->name = std::move(name);
    item->count = count;
    return item;
}

TEST_F(JSONSerializerTest, NestedGraphRoundTripsThroughText) {
    auto bag = std::make_shared<Bag>();
    for (int i = 0; i < 3; ++i) bag->items.push_back(MakeItem("item" + std::to_string(i), i));
    bag->byName.set("zeta", MakeItem("z", 26));
    bag->byName.set("alpha", MakeItem("a", 1));
    bag->best = bag->items[1];
    bag->numbers = {3, -1, 2};
    bag->color = Color::Blue;
    bag->open = true;
    bag->small = -5;
    bag->serial = 5000000000LL;
    bag->weight = 2.5f;
    bag->price = 0.123456789;
    bag->label = "caf\xc3\xa9";
    auto list = Value::NewList();
    list.AsList()->push_back(Value(1));
    list.AsList()->push_back(Value::FromObject(MakeItem("in any", 9)));
    bag->anything = list;

    const Value tree = JSONSerializer::ToHashtable(bag);
    ASSERT_TRUE(tree.IsTable());
    EXPECT_EQ(Table(tree).at("class"), Value("Tests.Serialize.Bag"));
    const auto& items = *Table(tree).at("items").AsList();
    ASSERT_EQ(items.size(), 3u);
    for (const Value& e : items) EXPECT_EQ(Table(e).at("class"), Value("Tests.Serialize.Item"));
    EXPECT_FALSE(Table(tree).contains("none"));
    EXPECT_EQ(Table(tree).at("color"), Value(7));

    const auto text = JSONSerializer::ToJson(bag);
    ASSERT_TRUE(text);
    auto back = JSONSerializer::FromJson<Bag>(*text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->items.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back->items[i]->name, "item" + std::to_string(i));
        EXPECT_EQ(back->items[i]->count, i);
    }
    ASSERT_EQ(back->byName.size(), 2u);
    EXPECT_EQ(back->byName.at("zeta")->count, 26);
    EXPECT_EQ(back->byName.at("alpha")->name, "a");
    ASSERT_TRUE(back->best);
    EXPECT_EQ(back->best->name, "item1");
    EXPECT_FALSE(back->none);
    EXPECT_EQ(back->numbers, (std::vector<int32_t>{3, -1, 2}));
    EXPECT_EQ(back->color, Color::Blue);
    EXPECT_TRUE(back->open);
    EXPECT_EQ(back->small, -5);
    EXPECT_EQ(back->serial, 5000000000LL);
    EXPECT_EQ(back->weight, 2.5f);
    EXPECT_DOUBLE_EQ(back->price, 0.123456789);
    EXPECT_EQ(back->label, "caf\xc3\xa9");
    ASSERT_TRUE(back->anything.IsList());
    const auto& anyList = *back->anything.AsList();
    ASSERT_EQ(anyList.size(), 2u);
    EXPECT_EQ(anyList[0], Value(1));
    auto anyItem = anyList[1].TryObject<Item>();
    ASSERT_TRUE(anyItem);
    EXPECT_EQ(anyItem->name, "in any");
}

TEST_F(JSONSerializerTest, DictionaryReadsBackInTheTablesOrder) {
    auto back = JSONSerializer::FromJson<Bag>(
        R"({"byName": {"b": {"count": 2}, "a": {"count": 1}, "c": {"class": "Tests.Serialize.Item", "count": 3}}})");
    ASSERT_TRUE(back);
    std::vector<std::string> keys;
    for (const auto& [k, v] : back->byName) keys.push_back(k + std::to_string(v->count));
    EXPECT_EQ(keys, (std::vector<std::string>{"b2", "a1", "c3"}));
}

TEST_F(JSONSerializerTest, OnlyTreesThatAreTablesAreWritten) {
    auto list = Value::NewList();
    list.AsList()->push_back(Value::FromObject(MakeItem("x", 1)));
    EXPECT_EQ(JSONSerializer::ToJson(list), "null");
    EXPECT_EQ(JSONSerializer::ToJson(Value(5)), "null");
    // A dictionary's tree is a table: its values are written, its keys kept.
    auto dictionary = Value::NewTable();
    dictionary.AsTable()->set("k", Value::FromObject(MakeItem("x", 1)));
    EXPECT_EQ(JSONSerializer::ToJson(dictionary, false),
              R"({"k":{"class":"Tests.Serialize.Item","count":1,"name":"x"}})");
}

TEST_F(JSONSerializerTest, MarksChooseTheWrittenFields) {
    struct Case {
        const char* tag;
        std::vector<std::string> members;
    };
    const std::vector<Case> cases = {
        {"", {"class", "shown", "forced", "untagged"}},
        {"debug", {"class", "shown", "forced", "debugOnly"}},
        {"other", {"class", "shown", "forced"}},
    };
    for (const auto& c : cases) {
        const Value tree = JSONSerializer::ToHashtable(std::make_shared<Marked>(), c.tag);
        std::vector<std::string> members;
        for (const auto& [k, v] : Table(tree)) members.push_back(k);
        EXPECT_EQ(members, c.members) << "tag '" << c.tag << "'";
    }
    // Reading fills every field, marked or not.
    auto back = JSONSerializer::FromJson<Marked>(R"({"hidden": 20, "never": 40, "debugOnly": 50})");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->hidden, 20);
    EXPECT_EQ(back->never, 40);
    EXPECT_EQ(back->debugOnly, 50);
}

TEST_F(JSONSerializerTest, AliasIsReadOnlyWhenTheOwnNameIsMissing) {
    struct Case {
        const char* json;
        int32_t level;
    };
    const std::vector<Case> cases = {
        {R"({"lvl": 3})", 3},
        {R"({"level": 1, "lvl": 3})", 1},
        {R"({"lvl": 3, "level": 1})", 1},
        {R"({"level": null, "lvl": 3})", 3},
        {R"({"other": 3})", -1},
    };
    for (const auto& c : cases) {
        auto back = JSONSerializer::FromJson<Renamed>(c.json);
        ASSERT_TRUE(back) << c.json;
        EXPECT_EQ(back->level, c.level) << c.json;
    }
    // The alias is never written.
    const Value tree = JSONSerializer::ToHashtable(std::make_shared<Renamed>());
    EXPECT_TRUE(Table(tree).contains("level"));
    EXPECT_FALSE(Table(tree).contains("lvl"));
}

TEST_F(JSONSerializerTest, NumbersWidenButNeverNarrow) {
    struct Case {
        const char* member;
        const char* literal;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"small", "5", true},        {"serial", "5", true},           {"serial", "5000000000", true},
        {"weight", "5", true},       {"weight", "5000000000", true},  {"weight", "1.5", true},
        {"price", "5", true},        {"price", "5000000000", true},   {"price", "0.5", true},
        {"price", "0.123456789", true},
        {"small", "5000000000", false}, {"small", "1.5", false},     {"small", "1e2", false},
        {"serial", "1.5", false},    {"weight", "0.123456789", false}, {"small", "\"5\"", false},
        {"label", "5", false},       {"open", "1", false},           {"color", "1.5", false},
        {"color", "5000000000", false},
    };
    for (const auto& c : cases) {
        const std::string json = std::string("{\"") + c.member + "\": " + c.literal + "}";
        if (c.accepted) {
            EXPECT_NO_THROW(JSONSerializer::FromJson<Bag>(json)) << json;
        } else {
            EXPECT_THROW(JSONSerializer::FromJson<Bag>(json), SerializeError) << json;
        }
    }
    auto back = JSONSerializer::FromJson<Bag>(R"({"weight": 5, "price": 0.1, "serial": 7, "color": 1})");
    EXPECT_EQ(back->weight, 5.0f);
    EXPECT_EQ(back->price, static_cast<double>(0.1f));  // "0.1" decodes as a float
    EXPECT_EQ(back->serial, 7);
    EXPECT_EQ(back->color, Color::Green);
}

TEST_F(JSONSerializerTest, ShapeErrorsEndTheCallAndLeaveTheTargetAlone) {
    const std::vector<const char*> texts = {
        R"({"items": {"count": 1}})",                                        // a table for a list
        R"({"byName": [1]})",                                                // a list for a dictionary
        R"({"items": [{"count": "many"}]})",                                 // a nested field of the wrong kind
        R"({"best": 5})",                                                    // a number for an object
        R"({"best": {"class": "Tests.Serialize.Renamed"}})",                 // an object of another type
        R"({"items": [{"count": 1}, 7]})",                                   // an element of the wrong kind
        R"({"class": 5, "small": 1})",                                       // a tag that is no string
        R"({"best": {"assembly": true}})",                                   // the same for "assembly"
        R"({"class": "Tests.Serialize.HasNoDefault", "inner": {"x": 1}})",  // no factory
        R"({"class": "Tests.Serialize.IntKeyed", "byId": {"1": {}}})",       // integer keys
        R"({"class": "Tests.Serialize.Told"})",                              // a Told is not a Bag
    };
    auto target = std::make_shared<Bag>();
    target->small = 42;
    const auto original = target;
    for (const char* text : texts) {
        EXPECT_THROW(target = JSONSerializer::FromJson<Bag>(text), SerializeError) << text;
        EXPECT_EQ(target, original) << text;
        EXPECT_EQ(target->small, 42) << text;
    }
}

TEST_F(JSONSerializerTest, UnknownTypesReadAsAbsent) {
    EXPECT_TRUE(JSONSerializer::FromJson(R"({"class": "Tests.Serialize.Nowhere", "count": 1})").IsAbsent());
    EXPECT_TRUE(JSONSerializer::FromJson(R"({"count": 1})").IsAbsent());  // no tag, no type
    EXPECT_TRUE(JSONSerializer::FromJson(R"([{"class": "Tests.Serialize.Item"}])").IsAbsent());
    EXPECT_TRUE(JSONSerializer::FromJson("not json").IsAbsent());
    auto bag = JSONSerializer::FromJson<Bag>(R"({"best": {"class": "Tests.Serialize.Nowhere"}, "small": 3})");
    ASSERT_TRUE(bag);
    EXPECT_FALSE(bag->best);
    EXPECT_EQ(bag->small, 3);
    EXPECT_EQ(bag->label, "default");  // missing members keep the creation's value
}

TEST_F(JSONSerializerTest, TagsChooseTheTypeInLookupOrder) {
    // "assembly" names the module and wins over "class".
    const Value byModule = JSONSerializer::FromJson(
        R"({"assembly": "Tests.Serialize.Item, TestModule, Version=1.0", "class": "Tests.Serialize.Nowhere", "count": 4})");
    ASSERT_TRUE(Object<Item>(byModule));
    EXPECT_EQ(Object<Item>(byModule)->count, 4);
    EXPECT_TRUE(JSONSerializer::FromJson(R"({"assembly": "Tests.Serialize.Item, OtherModule", "class": "Tests.Serialize.Item"})")
                    .IsAbsent());
    EXPECT_TRUE(JSONSerializer::FromJson(R"({"assembly": "Tests.Serialize.Item"})").IsAbsent());  // not built in

    // Among modules, the one added first wins; a removed module is no longer searched.
    TypeRegistry later("LaterModule");
    later.Register<SecondTwin>();
    JSONSerializer::AddModuleRegistry(later);
    EXPECT_TRUE(Object<FirstTwin>(JSONSerializer::FromJson(R"({"class": "Tests.Serialize.Twin"})")));
    JSONSerializer::RemoveModuleRegistry(Module());
    EXPECT_TRUE(Object<SecondTwin>(JSONSerializer::FromJson(R"({"class": "Tests.Serialize.Twin"})")));
    JSONSerializer::RemoveModuleRegistry(later);
    EXPECT_TRUE(JSONSerializer::FromJson(R"({"class": "Tests.Serialize.Twin"})").IsAbsent());
}

TEST_F(JSONSerializerTest, BuiltInTypesComeBeforeModules) {
    struct BuiltInTwin {
        static void Reflect(TypeBuilder<BuiltInTwin>& b) { b.Name("Tests.Serialize.BuiltInFirst"); }
    };
    struct ModuleTwin {
        static void Reflect(TypeBuilder<ModuleTwin>& b) { b.Name("Tests.Serialize.BuiltInFirst"); }
    };
    TypeRegistry::BuiltIn().Register<BuiltInTwin>();
    TypeRegistry module("ShadowModule");
    module.Register<ModuleTwin>();
    JSONSerializer::AddModuleRegistry(module);
    EXPECT_TRUE(Object<BuiltInTwin>(JSONSerializer::FromJson(R"({"class": "Tests.Serialize.BuiltInFirst"})")));
    JSONSerializer::RemoveModuleRegistry(module);
}

TEST_F(JSONSerializerTest, InheritedFieldsAndTaggedDerivedObjects) {
    auto kennel = std::make_shared<Kennel>();
    auto dog = std::make_shared<Dog>();
    dog->kind = "dog";
    dog->secret = 9;  // private: neither inherited nor written
    dog->barks = false;
    kennel->resident = dog;
    const Value tree = JSONSerializer::ToHashtable(kennel);
    const auto& resident = Table(Table(tree).at("resident"));
    EXPECT_EQ(resident.at("class"), Value("Tests.Serialize.Animal+Dog"));
    EXPECT_EQ(resident.at("kind"), Value("dog"));
    EXPECT_FALSE(resident.contains("secret"));

    auto back = JSONSerializer::FromJson<Kennel>(*JSONSerializer::ToJson(kennel));
    auto backDog = std::dynamic_pointer_cast<Dog>(back->resident);
    ASSERT_TRUE(backDog);
    EXPECT_EQ(backDog->kind, "dog");
    EXPECT_FALSE(backDog->barks);
    // Without a tag the field's own type is created.
    auto plain = JSONSerializer::FromJson<Kennel>(R"({"resident": {"kind": "cat"}})");
    ASSERT_TRUE(plain->resident);
    EXPECT_FALSE(std::dynamic_pointer_cast<Dog>(plain->resident));
    EXPECT_EQ(plain->resident->kind, "cat");
}

TEST_F(JSONSerializerTest, CustomSerializerReplacesTheFieldWalk) {
    auto holder = std::make_shared<Holder>();
    holder->custom = std::make_shared<Custom>();
    holder->custom->value = 21;
    const Value tree = JSONSerializer::ToHashtable(holder);
    const auto& custom = Table(Table(tree).at("custom"));
    EXPECT_EQ(custom.at("class"), Value("Tests.Serialize.Custom"));
    EXPECT_EQ(custom.at("twice"), Value(42));
    EXPECT_FALSE(custom.contains("value"));

    auto back = JSONSerializer::FromJson<Holder>(*JSONSerializer::ToJson(holder));
    ASSERT_TRUE(back->custom);
    EXPECT_EQ(back->custom->value, 21);
    EXPECT_FALSE(back->custom->told);
    // A value that is no table is handed over as absent.
    auto fromNumber = JSONSerializer::FromJson<Holder>(R"({"custom": 5})");
    ASSERT_TRUE(fromNumber->custom);
    EXPECT_TRUE(fromNumber->custom->sawNull);
}

TEST_F(JSONSerializerTest, OnDeserializeRunsOnceAfterTheFields) {
    auto told = JSONSerializer::FromJson<Told>(R"({"a": 12})");
    ASSERT_TRUE(told);
    EXPECT_EQ(told->seen, 12);
    EXPECT_EQ(told->calls, 1);
}

TEST_F(JSONSerializerTest, WriteErrors) {
    EXPECT_THROW(JSONSerializer::ToHashtable(std::make_shared<ClassField>()), SerializeError);  // "class" twice

    struct Unregistered {};
    EXPECT_THROW(JSONSerializer::ToHashtable(Value::FromObject(std::make_shared<Unregistered>())), SerializeError);

    // Integer keys are written as their texts.
    auto keyed = std::make_shared<IntKeyed>();
    keyed->byId.set(7, MakeItem("seven", 7));
    const Value tree = JSONSerializer::ToHashtable(keyed);
    EXPECT_EQ(Table(Table(Table(tree).at("byId")).at("7")).at("name"), Value("seven"));
    EXPECT_NO_THROW(JSONSerializer::FromJson<IntKeyed>(R"({"byId": {}})"));
}

TEST_F(JSONSerializerTest, CyclesAndDeepTreesFailInsteadOfOverflowing) {
    auto a = std::make_shared<Node>();
    a->next = std::make_shared<Node>();
    a->next->next = a;
    EXPECT_THROW(JSONSerializer::ToHashtable(a), SerializeError);
    a->next->next = nullptr;

    auto table = std::make_shared<engine::ValueTable>();
    table->set("class", Value("Tests.Serialize.Node"));
    table->set("next", Value(table));
    EXPECT_THROW(JSONSerializer::FromHashtable(Value(table)), SerializeError);
    table->erase("next");

    // Text nested past the decoder's limit does not decode, so nothing is read.
    const std::string deep = R"({"class": "Tests.Serialize.Bag", "anything": )" + std::string(600, '[') +
                             std::string(600, ']') + "}";
    EXPECT_TRUE(JSONSerializer::FromJson(deep).IsAbsent());
}

// Stand-ins for the outer-buff definitions, under the names their data files use.
enum class OuterBuff : int32_t { AddBuffDodgeDamageAction = 2, AddBuffIncreaseATKAction = 5, AddBuffStackAction = 22 };

struct StandInDodgeData {
    bool dodgeAttack = false;
    bool dodgeSkill = false;
    static void Reflect(TypeBuilder<StandInDodgeData>& b) {
        b.Name("Project.BattleModule.OuterBuffDefinition+AddBuffDodgeDamageActionData");
        b.Field("dodgeAttack", &StandInDodgeData::dodgeAttack);
        b.Field("dodgeSkill", &StandInDodgeData::dodgeSkill);
    }
};

struct StandInStackData {
    std::string stackName;
    static void Reflect(TypeBuilder<StandInStackData>& b) {
        b.Name("Project.BattleModule.OuterBuffDefinition+AddBuffStackActionData");
        b.Field("stackName", &StandInStackData::stackName);
    }
};

struct StandInBuffDefinition {
    std::string sheetKey;
    OuterBuff action = static_cast<OuterBuff>(0);
    float duration = -1;
    std::string uniqueName;
    Value actionCustomData;
    static void Reflect(TypeBuilder<StandInBuffDefinition>& b) {
        b.Name("Project.BattleModule.OuterBuffDefinition+BuffDefinition");
        b.Field("sheetKey", &StandInBuffDefinition::sheetKey);
        b.Field("action", &StandInBuffDefinition::action);
        b.Field("duration", &StandInBuffDefinition::duration);
        b.Field("uniqueName", &StandInBuffDefinition::uniqueName);
        b.Field("actionCustomData", &StandInBuffDefinition::actionCustomData);
    }
};

struct StandInOuterBuffDefinition {
    std::vector<std::shared_ptr<StandInBuffDefinition>> definitions;
    static void Reflect(TypeBuilder<StandInOuterBuffDefinition>& b) {
        b.Name("Project.BattleModule.OuterBuffDefinition");
        b.Field("definitions", &StandInOuterBuffDefinition::definitions);
    }
};

TEST(JSONSerializerOuterBuffs, SampleTextReadsIntoTheDefinitions) {
    TypeRegistry battle("BattleStandIns");
    battle.Register<StandInOuterBuffDefinition>();
    battle.Register<StandInBuffDefinition>();
    battle.Register<StandInDodgeData>();
    battle.Register<StandInStackData>();
    JSONSerializer::AddModuleRegistry(battle);

    const char* text = R"({
      "class": "Project.BattleModule.OuterBuffDefinition",
      "definitions": [
        {"sheetKey": "outer_atk", "action": 5, "duration": -1, "uniqueName": "outer_atk_up"},
        {"class": "Project.BattleModule.OuterBuffDefinition+BuffDefinition", "sheetKey": "outer_dodge", "action": 2,
         "duration": 3.5,
         "actionCustomData": {"class": "Project.BattleModule.OuterBuffDefinition+AddBuffDodgeDamageActionData",
                              "dodgeAttack": true, "dodgeSkill": false}},
        {"sheetKey": "outer_rage", "action": 22,
         "actionCustomData": {"class": "Project.BattleModule.OuterBuffDefinition+AddBuffStackActionData",
                              "stackName": "rage"}}
      ]
    })";
    const Value read = JSONSerializer::FromJson(text);
    auto root = read.TryObject<StandInOuterBuffDefinition>();
    ASSERT_TRUE(root);
    EXPECT_EQ(read.AsObject().typeName, "Project.BattleModule.OuterBuffDefinition");
    ASSERT_EQ(root->definitions.size(), 3u);

    const auto& atk = *root->definitions[0];
    EXPECT_EQ(atk.sheetKey, "outer_atk");
    EXPECT_EQ(atk.action, OuterBuff::AddBuffIncreaseATKAction);
    EXPECT_EQ(atk.duration, -1.0f);
    EXPECT_EQ(atk.uniqueName, "outer_atk_up");
    EXPECT_TRUE(atk.actionCustomData.IsAbsent());

    const auto& dodge = *root->definitions[1];
    EXPECT_EQ(dodge.action, OuterBuff::AddBuffDodgeDamageAction);
    EXPECT_EQ(dodge.duration, 3.5f);
    EXPECT_EQ(dodge.uniqueName, "");
    auto dodgeData = dodge.actionCustomData.TryObject<StandInDodgeData>();
    ASSERT_TRUE(dodgeData);
    EXPECT_TRUE(dodgeData->dodgeAttack);
    EXPECT_FALSE(dodgeData->dodgeSkill);

    const auto& rage = *root->definitions[2];
    EXPECT_EQ(rage.action, OuterBuff::AddBuffStackAction);
    EXPECT_EQ(rage.duration, -1.0f);  // absent: the default
    auto stackData = rage.actionCustomData.TryObject<StandInStackData>();
    ASSERT_TRUE(stackData);
    EXPECT_EQ(stackData->stackName, "rage");

    // Written back, the records carry their nested names.
    const Value tree = JSONSerializer::ToHashtable(root);
    const auto& second = *(*tree.AsTable()->at("definitions").AsList())[1].AsTable();
    EXPECT_EQ(second.at("class"), Value("Project.BattleModule.OuterBuffDefinition+BuffDefinition"));
    EXPECT_EQ(second.at("actionCustomData").AsTable()->at("class"),
              Value("Project.BattleModule.OuterBuffDefinition+AddBuffDodgeDamageActionData"));

    JSONSerializer::RemoveModuleRegistry(battle);
    // Without the registry the names are unknown: nothing is created.
    EXPECT_TRUE(JSONSerializer::FromJson(text).IsAbsent());
}

}  // namespace
}  // namespace Morvant::Utility
