#pragma once
// The loaded scenes: scenes registered by name and built by code, loaded at once or over frames,
// the scene of the objects that survive loads, and the choice of scene for a new object.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

class AsyncOperation {
public:
    const std::string& sceneName() const { return sceneName_; }
    float progress() const { return progress_; }
    bool isDone() const { return done_; }

private:
    friend class SceneManager;
    std::string sceneName_;
    float progress_ = 0.0f;
    int framesLeft_ = 0;
    bool done_ = false;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    // `loadFrames`: frames an asynchronous load takes before the scene is built.
    explicit SceneManager(int loadFrames);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void Register(std::string name, SceneBuilder builder);
    bool Has(const std::string& name) const;
    std::shared_ptr<AsyncOperation> LoadAsync(const std::string& name);
    // `insideFrame`: a component is running, so the load waits for the next loading step.
    bool Load(const std::string& name, bool insideFrame);
    Scene& Create(const std::string& name);
    Scene* active() const;
    std::vector<Scene*> loaded() const;  // the survivors' scene last
    void DontDestroyOnLoad(GameObject* object);
    // Pending asynchronous loads advance by a frame; a finished one replaces the scenes.
    void AdvanceLoads();
    // The scene being built or loaded, else the active scene (an "Untitled" one if none is loaded).
    Scene* ForNewObjects();

    GameObject* Find(std::string_view name) const;
    // See Engine::AppendHierarchyPath.
    bool AppendHierarchyPath(const GameObject& object, std::vector<uint32_t>& path) const;
    template <typename F>
    void ForEachRoot(F&& f) const {
        for (auto& scene : scenes_)
            for (size_t i = 0; i < scene->roots_.size(); ++i) f(*scene->roots_[i]);
        for (size_t i = 0; i < survivors_->roots_.size(); ++i) f(*survivors_->roots_[i]);
    }

    // At shutdown: destroys every object of every scene, those that survive loads too, and
    // those created while the others are destroyed.
    void UnloadAll();
    // At shutdown, after UnloadAll: deletes the objects and the scenes.
    void Clear();

private:
    struct PendingLoad {
        std::shared_ptr<AsyncOperation> operation;
    };

    void Activate(const std::string& name);
    void UnloadForLoad();
    void FinishBuild(Scene& scene);

    int loadFrames_;
    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> survivors_;
    Scene* buildingScene_ = nullptr;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::unique_ptr<GameObject>> unloaded_;  // torn down by UnloadAll, deleted by Clear
};

}  // namespace engine
