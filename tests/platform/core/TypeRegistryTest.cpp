#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/core/Errors.h"
#include "platform/core/TypeRegistry.h"

using namespace engine;

namespace regtest {

enum class Mode { Off = 0, On = 7 };

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    static void Reflect(TypeBuilder<Point>& b) {
        b.Name("Test.Point");
        b.Field("x", &Point::x);
        b.Field("y", &Point::y);
    }
};

struct Shape {
    virtual ~Shape() = default;
    std::string label = "shape";
    int32_t secret = 1;
    static void Reflect(TypeBuilder<Shape>& b) {
        b.Name("Test.Shape");
        b.Field("label", &Shape::label);
        b.Field("secret", &Shape::secret).Private();
        b.Method("Describe", [](Shape& s, std::span<const Value>) { return Value("shape " + s.label); });
    }
};

struct Outer {
    struct Circle : Shape {
        float radius = 1.0f;
        int64_t big = 0;
        double precise = 0.0;
        Mode mode = Mode::Off;
        glm::vec3 center{0.0f};
        std::vector<Point> points;
        OrderedMap<std::string, int32_t> counts;
        std::shared_ptr<Shape> inner;
        Value loose;
        static void Reflect(TypeBuilder<Circle>& b) {
            b.Name("Test.Outer+Circle");
            b.Base<Shape>();
            b.Field("radius", &Circle::radius).DeserializeAlias("r");
            b.Field("big", &Circle::big).Protected().MustExport();
            b.Field("precise", &Circle::precise).OptionExport();
            b.Field("mode", &Circle::mode).DontExport();
            b.Field("center", &Circle::center);
            b.Field("points", &Circle::points);
            b.Field("counts", &Circle::counts);
            b.Field("inner", &Circle::inner).OptionExport("debug");
            b.Field("loose", &Circle::loose);
            b.StaticMethod("Sum", [](std::span<const Value> args) {
                int32_t sum = 0;
                for (const auto& a : args) sum += a.AsInt();
                return Value(sum);
            });
        }
    };
};

}  // namespace regtest

using regtest::Outer;
using regtest::Point;
using regtest::Shape;
using Circle = regtest::Outer::Circle;

TEST(TypeRegistryTest, DescribesNamesBaseFieldsAndMarks) {
    TypeRegistry registry("test");
    const TypeInfo& info = registry.Register<Circle>();
    EXPECT_EQ(&registry.Register<Circle>(), &info);
    EXPECT_EQ(registry.Find("Test.Outer+Circle"), &info);
    EXPECT_EQ(registry.Find<Circle>(), &info);
    EXPECT_EQ(info.shortName, "Circle");
    EXPECT_EQ(info.baseName, "Test.Shape");

    // The base's non-private fields come first; its private one is left out.
    std::vector<std::string> names;
    for (const auto& f : info.fields) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"label", "radius", "big", "precise", "mode", "center", "points", "counts",
                                               "inner", "loose"}));
    EXPECT_EQ(info.FindField("label")->declaringType, "Test.Shape");
    const FieldMarks& big = info.FindField("big")->marks;
    EXPECT_EQ(big.visibility, Visibility::Protected);
    EXPECT_TRUE(big.mustExport);
    EXPECT_EQ(info.FindField("precise")->marks.optionExport, std::optional<std::string>(""));
    EXPECT_EQ(info.FindField("inner")->marks.optionExport, std::optional<std::string>("debug"));
    EXPECT_TRUE(info.FindField("mode")->marks.dontExport);
    EXPECT_EQ(info.FindField("radius")->marks.deserializeAlias, std::optional<std::string>("r"));

    EXPECT_EQ(info.FindField("points")->type.ToString(), "List<Struct>");
    EXPECT_EQ(info.FindField("counts")->type.ToString(), "Dictionary<Int>");
    EXPECT_EQ(info.FindField("inner")->type.kind, FieldType::Kind::Object);
    EXPECT_EQ(info.FindField("mode")->type.kind, FieldType::Kind::Enum);
}

TEST(TypeRegistryTest, FieldsReadAndWriteThroughValues) {
    TypeRegistry registry("test");
    registry.Register<Shape>();
    registry.Register<Point>();
    const TypeInfo& info = registry.Register<Circle>();
    ObjectRef made = info.CreateInstance();
    EXPECT_EQ(made.typeName, "Test.Outer+Circle");
    auto circle = made.As<Circle>();
    ASSERT_TRUE(circle);
    void* self = made.ptr.get();

    info.FindField("label")->set(self, Value("ring"));  // inherited field through the base
    EXPECT_EQ(circle->label, "ring");
    info.FindField("mode")->set(self, Value(7));
    EXPECT_EQ(circle->mode, regtest::Mode::On);
    info.FindField("center")->set(self, info.FindField("center")->get(self));

    Value points = Value::NewList();
    points.AsList()->push_back(Value(ObjectRef::Make(std::make_shared<Point>(Point{3, 4}))));
    info.FindField("points")->set(self, points);
    ASSERT_EQ(circle->points.size(), 1u);
    EXPECT_EQ(circle->points[0].y, 4);

    Value counts = Value::NewTable();
    counts.AsTable()->set("b", Value(2));
    counts.AsTable()->set("a", Value(1));
    info.FindField("counts")->set(self, counts);
    Value back = info.FindField("counts")->get(self);
    EXPECT_EQ(back.AsTable()->begin()->first, "b");  // insertion order kept

    // A derived object fits a field of its base type.
    auto other = std::make_shared<Circle>();
    info.FindField("inner")->set(self, TypeBuilder<Circle>::MakeRef(other));
    EXPECT_EQ(circle->inner.get(), other.get());
    EXPECT_EQ(info.FindField("inner")->get(self).AsObject().type, std::type_index(typeid(Circle)));
    info.FindField("inner")->set(self, Value());
    EXPECT_EQ(circle->inner, nullptr);

    EXPECT_EQ(info.FindMethod("Describe")->invoke(self, {}).AsString(), "shape ring");
    const Value args[] = {Value(2), Value(5)};
    EXPECT_EQ(info.FindMethod("Sum")->invoke(nullptr, args).AsInt(), 7);
    EXPECT_TRUE(info.FindMethod("Sum")->isStatic);
}

TEST(TypeRegistryTest, NumbersWidenOnlyAsThePlatformDoes) {
    TypeRegistry registry("test");
    const TypeInfo& info = registry.Register<Circle>();
    auto made = info.CreateInstance();
    void* self = made.ptr.get();
    struct Case {
        const char* field;
        Value value;
        bool fits;
    };
    const Case cases[] = {
        {"radius", Value(5), true},          {"radius", Value(int64_t{5}), true}, {"radius", Value(0.5), true},
        {"radius", Value(0.1), false},       {"radius", Value("5"), false},       {"big", Value(5), true},
        {"big", Value(5.0f), false},         {"precise", Value(2.5f), true},      {"precise", Value(int64_t{9}), true},
        {"label", Value(5), false},          {"mode", Value(int64_t{1}), false},  {"center", Value(1.0f), false},
        {"points", Value(3), false},         {"loose", Value("any"), true},       {"inner", Value(3), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        if (c.fits) EXPECT_NO_THROW(info.FindField(c.field)->set(self, c.value));
        else EXPECT_THROW(info.FindField(c.field)->set(self, c.value), TypeMismatchError);
    }
    EXPECT_FLOAT_EQ(made.As<Circle>()->radius, 0.5f);
}

TEST(TypeRegistryTest, RejectsConflictingNamesAndServesConcurrentReads) {
    TypeRegistry registry("test");
    registry.Register<Shape>();
    TypeInfo clash;
    clash.fullName = "Test.Shape";
    EXPECT_THROW(registry.Add(clash), std::invalid_argument);
    TypeInfo unnamed;
    EXPECT_THROW(registry.Add(unnamed), std::invalid_argument);

    std::atomic<int> found{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                if (registry.Find("Test.Shape")) ++found;
        });
    for (int i = 0; i < 50; ++i) {
        TypeInfo extra;
        extra.fullName = "Test.Extra" + std::to_string(i);
        registry.Add(std::move(extra));
    }
    for (auto& r : readers) r.join();
    EXPECT_EQ(found.load(), 4000);
    EXPECT_EQ(registry.Types().size(), 51u);
    EXPECT_EQ(TypeRegistry::BuiltIn().Find("Test.Shape"), nullptr);  // separate registries
    EXPECT_EQ(TypeRegistry::FindAnywhere(typeid(Shape))->fullName, "Test.Shape");
}
