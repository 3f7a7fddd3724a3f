#include "CombatFixture.h"

namespace combattest {
namespace {

class BuffDurationAndDataStorageTest : public CombatFixture {
protected:
    int BuffWithDuration(float duration) {
        const int e = ecs().NewEntity();
        auto& header = ecs().GetPool<BuffDataHeader>().Add(e);
        header.master = e;
        header.duration = duration;
        return e;
    }
    WriteBuffDataStorage& Write(int target, const std::string& name) {
        const int e = ecs().NewEntity();
        auto& request = shared().WriteBuffDataStoragePool->Add(e);
        // A reused record keeps the flags of its last owner (its hook only gives the list back).
        request = {};
        request.targetEntity = target;
        request.dataName = name;
        lastRequest = e;
        return request;
    }
    // The named entry's content, or null.
    BuffDataStorageContent* Entry(int fighter, const std::string& name) {
        if (!shared().BuffDataStoragePool->Has(fighter)) return nullptr;
        const StringIntDictionary* storages = shared().BuffDataStoragePool->Get(fighter).storages;
        const int* entity = storages ? storages->get(name) : nullptr;
        return entity ? &shared().BuffDataStorageContentPool->Get(*entity) : nullptr;
    }
    int EntityOf(int fighter, const std::string& name) {
        return *shared().BuffDataStoragePool->Get(fighter).storages->get(name);
    }

    int lastRequest = -1;
};

TEST_F(BuffDurationAndDataStorageTest, BuffsAreFlaggedOnceInTheTickTheirTimeRunsOut) {
    const int quarter = BuffWithDuration(0.25f);
    const int zero = BuffWithDuration(0.0f);
    const int endless = BuffWithDuration(-1.0f);
    const int negative = BuffWithDuration(-0.5f);
    const int flagged = BuffWithDuration(0.05f);
    shared().RemoveBuffFlagPool->Add(flagged);
    Tick();
    EXPECT_FALSE(Has<RemoveBuffFlag>(quarter));  // 0.15 left
    EXPECT_TRUE(Has<RemoveBuffFlag>(zero));
    EXPECT_TRUE(Has<RemoveBuffFlag>(flagged));
    Tick();
    EXPECT_FALSE(Has<RemoveBuffFlag>(quarter));  // 0.05 left
    Tick();
    EXPECT_TRUE(Has<RemoveBuffFlag>(quarter));
    EXPECT_FALSE(Has<RemoveBuffFlag>(endless));
    EXPECT_FALSE(Has<RemoveBuffFlag>(negative));
    EXPECT_FLOAT_EQ(ecs().GetPool<BuffDataHeader>().Get(endless).duration, -1.0f);
}

TEST_F(BuffDurationAndDataStorageTest, WritesChangeOnlyTheFlaggedFields) {
    const int fighter = Fighter();
    auto& first = Write(fighter, "mark");
    first.writeDuration = true;
    first.duration = 5.0f;
    first.writeFloat = true;
    first.dataFloat = 2.5f;
    first.writeFighter = true;
    first.dataFighter = IntListPool::Allocate();
    first.dataFighter->push_back(7);
    IntList* moved = first.dataFighter;
    Tick();
    ASSERT_NE(Entry(fighter, "mark"), nullptr);
    EXPECT_FALSE(ecs().IsAlive(lastRequest));
    EXPECT_EQ(Entry(fighter, "mark")->fighterData, moved);

    auto& second = Write(fighter, "mark");
    second.writeInt = true;
    second.dataInt = 5;
    Tick();
    BuffDataStorageContent* entry = Entry(fighter, "mark");
    EXPECT_EQ(entry->intData, 5);
    EXPECT_FLOAT_EQ(entry->duration, 4.8f);  // written 5, counted in both ticks
    EXPECT_FLOAT_EQ(entry->floatData, 2.5f);
    EXPECT_EQ(entry->fighterData, moved);

    // A fighter write without a list clears the entry's list; the old one goes back.
    Write(fighter, "mark").writeFighter = true;
    Tick();
    EXPECT_EQ(Entry(fighter, "mark")->fighterData, nullptr);
    IntList* reused = IntListPool::Allocate();
    EXPECT_EQ(reused, moved);
    IntListPool::Recycle(reused);
}

TEST_F(BuffDurationAndDataStorageTest, RequestsForOthersThanLivingCharactersAreOnlyConsumed) {
    const int projectile = ecs().NewEntity();
    shared().FighterTransformPool->Add(projectile);
    const int gone = Fighter();
    ecs().DelEntity(gone);
    for (const int target : {projectile, gone, -1}) {
        Write(target, "x").writeInt = true;
        const int request = lastRequest;
        Tick();
        EXPECT_FALSE(ecs().IsAlive(request));
    }
    EXPECT_FALSE(shared().BuffDataStoragePool->Has(projectile));
    // An empty name writes nothing but leaves the storage, which goes at the count that follows.
    const int fighter = Fighter();
    Write(fighter, "").writeInt = true;
    RunAt(61);  // the write system alone
    ASSERT_TRUE(shared().BuffDataStoragePool->Has(fighter));
    EXPECT_TRUE(shared().BuffDataStoragePool->Get(fighter).storages->empty());
}

TEST_F(BuffDurationAndDataStorageTest, EntriesRunOutAndGoInMapOrder) {
    const int fighter = Fighter();
    Write(fighter, "kept").writeDuration = true;
    shared().WriteBuffDataStoragePool->Get(lastRequest).duration = -1.0f;
    Write(fighter, "first").writeDuration = true;
    shared().WriteBuffDataStoragePool->Get(lastRequest).duration = 0.15f;
    Write(fighter, "second").writeDuration = true;
    shared().WriteBuffDataStoragePool->Get(lastRequest).duration = 0.15f;
    Write(fighter, "unset");  // no duration: dropped in the tick that made it
    Tick();
    EXPECT_NE(Entry(fighter, "kept"), nullptr);
    EXPECT_EQ(Entry(fighter, "unset"), nullptr);
    const int first = EntityOf(fighter, "first");
    const int second = EntityOf(fighter, "second");

    Tick();  // both reach -0.05: destroyed in map order, so "second" is freed last
    EXPECT_EQ(Entry(fighter, "first"), nullptr);
    EXPECT_EQ(Entry(fighter, "second"), nullptr);
    EXPECT_FALSE(ecs().IsAlive(first));
    EXPECT_EQ(ecs().NewEntity(), second);
    Tick(20);
    EXPECT_NE(Entry(fighter, "kept"), nullptr);

    // A negative duration other than -1 runs out at the next count; the last entry takes the
    // storage with it, and the next write makes a new one.
    Write(fighter, "kept").writeDuration = true;
    shared().WriteBuffDataStoragePool->Get(lastRequest).duration = -0.5f;
    Tick();
    EXPECT_FALSE(shared().BuffDataStoragePool->Has(fighter));
    Write(fighter, "again").writeDuration = true;
    shared().WriteBuffDataStoragePool->Get(lastRequest).duration = 1.0f;
    Tick();
    EXPECT_NE(Entry(fighter, "again"), nullptr);
}

}  // namespace
}  // namespace combattest
