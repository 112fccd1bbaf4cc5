// Component ownership: an owner frees what it still owns, a component freed first leaves its owner.
#include "platform/core/Component.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::TComponent;

namespace {

// Records its name in a shared log when destroyed, with whether it still had an owner then.
class TLogged : public TComponent {
public:
    TLogged(TComponent* owner, std::string name, std::vector<std::string>& log)
        : TComponent(owner), Name(std::move(name)), Log(log) {}
    ~TLogged() override { Log.push_back(Name + (Owner() == nullptr ? "" : "+owner")); }

private:
    std::string Name;
    std::vector<std::string>& Log;
};

} // namespace

TEST(Component, OwnerFreesOwnedComponentsLastFirstWithoutOwner) {
    std::vector<std::string> log;
    {
        TLogged owner(nullptr, "owner", log);
        new TLogged(&owner, "a", log);
        auto* b = new TLogged(&owner, "b", log);
        new TLogged(b, "b.child", log);
        EXPECT_EQ(owner.ComponentCount(), 2u);
        EXPECT_EQ(owner.Components(1), b);
        EXPECT_EQ(b->Owner(), &owner);
    }
    // A destructor's body runs before its base frees the components it owns.
    EXPECT_EQ(log, (std::vector<std::string>{"owner", "b", "b.child", "a"}));
}

TEST(Component, ComponentFreedFirstLeavesItsOwner) {
    std::vector<std::string> log;
    auto owner = std::make_unique<TLogged>(nullptr, "owner", log);
    auto a = std::make_unique<TLogged>(owner.get(), "a", log);
    new TLogged(owner.get(), "b", log);
    a.reset();
    EXPECT_EQ(owner->ComponentCount(), 1u);
    owner.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"a+owner", "owner", "b"}));
}
