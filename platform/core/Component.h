// Components with an owner: an owner frees the components it still owns when it is destroyed, and
// a component destroyed first takes itself out of its owner, so each is freed exactly once.
#pragma once

#include <cstddef>
#include <vector>

namespace platform {

class TComponent {
public:
    // Registers the new component with owner, which then frees it unless it is destroyed first.
    // nullptr makes a component without an owner, freed only by whoever holds it.
    explicit TComponent(TComponent* owner);
    // Frees the owned components, then leaves the owner.
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return OwnerComponent; }
    size_t ComponentCount() const { return OwnedComponents.size(); }
    TComponent* Components(size_t index) const { return OwnedComponents.at(index); }

protected:
    // Frees every owned component, the most recently added first. Each one is unlinked before it is
    // destroyed, so while its destructor runs its Owner() is nullptr and it must not call back into
    // an owner that may already be half torn down.
    void DestroyComponents();

private:
    void RemoveComponent(TComponent* component);

    TComponent* OwnerComponent = nullptr;
    std::vector<TComponent*> OwnedComponents;
};

} // namespace platform
