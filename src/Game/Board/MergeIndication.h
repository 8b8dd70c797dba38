#pragma once
#include "Utilities/SingletonComponent.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector3.h"

// The one marker that shows where a previewed merge would land.
class MergeIndication : public SingletonComponent<MergeIndication> {
public:
    Engine::Ref<Engine::GameObject> m_MergeIndication;

    void SetMergeIndication(bool _IsActive, const Engine::Vector3& _Position);
};
