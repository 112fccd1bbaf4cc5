// Ownership bookkeeping of components.
#include "platform/core/Component.h"

#include <algorithm>

namespace platform {

TComponent::TComponent(TComponent* owner) : OwnerComponent(owner) {
    if (owner != nullptr) {
        owner->OwnedComponents.push_back(this);
    }
}

TComponent::~TComponent() {
    DestroyComponents();
    if (OwnerComponent != nullptr) {
        OwnerComponent->RemoveComponent(this);
    }
}

void TComponent::DestroyComponents() {
    // The list is read afresh each round, because a component's destructor may delete siblings,
    // which then take themselves out of it.
    while (!OwnedComponents.empty()) {
        TComponent* component = OwnedComponents.back();
        OwnedComponents.pop_back();
        // Makes the destructor skip RemoveComponent, as the list has already dropped this entry.
        component->OwnerComponent = nullptr;
        delete component;
    }
}

void TComponent::RemoveComponent(TComponent* component) {
    const auto it = std::find(OwnedComponents.begin(), OwnedComponents.end(), component);
    if (it != OwnedComponents.end()) {
        OwnedComponents.erase(it);
    }
}

} // namespace platform
