#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Lifecycle.h"

namespace engine {
namespace {
// The log says at which frame each load starts and ends, so a run's boot can be read off it.
std::string AtFrame() {
    const Engine* engine = Engine::Current();
    return " at frame " + std::to_string(engine ? engine->time().frameCount : 0);
}
}  // namespace

SceneManager::SceneManager(int loadFrames)
    : loadFrames_(loadFrames), survivors_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() = default;

void SceneManager::Register(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }

bool SceneManager::Has(const std::string& name) const { return builders_.count(name) != 0; }

std::shared_ptr<AsyncOperation> SceneManager::LoadAsync(const std::string& name) {
    if (!Has(name)) {
        log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    operation->sceneName_ = name;
    operation->framesLeft_ = std::max(1, loadFrames_);
    pendingLoads_.push_back({operation});
    log::Info("Loading scene '" + name + "'" + AtFrame());
    return operation;
}

bool SceneManager::Load(const std::string& name, bool insideFrame) {
    if (!Has(name)) {
        log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return false;
    }
    log::Info("Loading scene '" + name + "'" + AtFrame());
    if (insideFrame) {
        auto operation = std::make_shared<AsyncOperation>();
        operation->sceneName_ = name;
        operation->framesLeft_ = 1;
        pendingLoads_.push_back({operation});
        return true;
    }
    Activate(name);
    return true;
}

Scene& SceneManager::Create(const std::string& name) {
    scenes_.push_back(std::make_unique<Scene>(name));
    return *scenes_.back();
}

Scene* SceneManager::active() const { return scenes_.empty() ? nullptr : scenes_.back().get(); }

std::vector<Scene*> SceneManager::loaded() const {
    std::vector<Scene*> result;
    for (auto& scene : scenes_) result.push_back(scene.get());
    result.push_back(survivors_.get());
    return result;
}

Scene* SceneManager::ForNewObjects() {
    if (buildingScene_) return buildingScene_;
    if (scenes_.empty()) Create("Untitled");
    return scenes_.back().get();
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->parent_) root = root->parent_;
    if (root != object)
        log::Warning("DontDestroyOnLoad only works for top-level objects; '" + root->name_ +
                     "' survives with '" + object->name_ + "'");
    root->dontDestroyOnLoad_ = true;
}

void SceneManager::AdvanceLoads() {
    // Index loop: activating a scene may request further loads.
    for (size_t i = 0; i < pendingLoads_.size(); ++i) {
        auto operation = pendingLoads_[i].operation;
        const int total = std::max(1, loadFrames_);
        --operation->framesLeft_;
        if (operation->framesLeft_ > 0) {
            operation->progress_ = 0.9f * static_cast<float>(total - operation->framesLeft_) / static_cast<float>(total);
            continue;
        }
        Activate(operation->sceneName_);
        operation->progress_ = 1.0f;
        operation->done_ = true;
    }
    std::erase_if(pendingLoads_, [](const PendingLoad& p) { return p.operation->done_; });
}

void SceneManager::UnloadForLoad() {
    std::vector<std::unique_ptr<Scene>> old = std::move(scenes_);
    scenes_.clear();
    // The old scenes leave the walk before their objects are torn down.
    if (Engine* engine = Engine::Current()) engine->NoteHierarchyMove();
    for (auto& scene : old) {
        // Survivors change scene; everything else is torn down.
        for (size_t i = 0; i < scene->roots_.size();) {
            if (scene->roots_[i]->dontDestroyOnLoad_) {
                std::unique_ptr<GameObject> root = std::move(scene->roots_[i]);
                scene->roots_.erase(scene->roots_.begin() + static_cast<long>(i));
                root->SetSceneRecursive(survivors_.get());
                survivors_->roots_.push_back(std::move(root));
                if (Engine* engine = Engine::Current()) engine->NoteHierarchyMove();
            } else {
                ++i;
            }
        }
        // Index loop: objects created during teardown go to the scene being loaded, but one
        // may still be parented here by its creator.
        for (size_t i = 0; i < scene->roots_.size(); ++i) Lifecycle::Teardown(*scene->roots_[i]);
    }
    old.clear();
}

void SceneManager::Activate(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) return;
    // The new scene exists before the old ones go, so that objects created while they are torn
    // down (an OnDestroy that spawns something) belong to it and wake with its own objects.
    auto loading = std::make_unique<Scene>(name);
    Scene& scene = *loading;
    scene.building_ = true;
    buildingScene_ = &scene;
    UnloadForLoad();
    scenes_.push_back(std::move(loading));
    try {
        it->second(scene);
    } catch (const std::exception& e) {
        log::Error("Building scene '" + name + "' failed: " + e.what());
    }
    buildingScene_ = nullptr;
    scene.building_ = false;
    FinishBuild(scene);
    log::Info("Scene '" + name + "' loaded" + AtFrame());
}

void SceneManager::FinishBuild(Scene& scene) {
    // Awake (and OnEnable) for every object, in hierarchy order, before any Start. An object
    // may leave the list while it wakes (a second singleton destroys itself at once); the one
    // that moves up into its place must not be skipped. Waking twice does nothing.
    for (size_t i = 0; i < scene.roots_.size();) {
        GameObject* root = scene.roots_[i].get();
        Lifecycle::Refresh(*root);
        if (i < scene.roots_.size() && scene.roots_[i].get() == root) ++i;
    }
}

GameObject* SceneManager::Find(std::string_view name) const {
    GameObject* found = nullptr;
    ForEachRoot([&](GameObject& root) {
        if (found) return;
        root.VisitDepthFirst(false, [&](const GameObject& o) {
            if (o.name() == name && !o.destroyQueued()) {
                found = const_cast<GameObject*>(&o);
                return false;
            }
            return true;
        });
    });
    return found;
}

bool SceneManager::AppendHierarchyPath(const GameObject& object, std::vector<uint32_t>& path) const {
    const GameObject* root = &object;
    size_t depth = 0;
    for (; root->parent_; root = root->parent_) ++depth;
    const Scene* scene = root->scene_;
    if (!scene) return false;
    size_t sceneIndex = 0;
    while (sceneIndex < scenes_.size() && scenes_[sceneIndex].get() != scene) ++sceneIndex;
    if (sceneIndex == scenes_.size() && scene != survivors_.get()) return false;
    const auto placeIn = [](const std::vector<std::unique_ptr<GameObject>>& list, const GameObject* o) {
        return static_cast<size_t>(
            std::find_if(list.begin(), list.end(), [o](auto& entry) { return entry.get() == o; }) - list.begin());
    };
    const size_t rootIndex = placeIn(scene->roots_, root);
    if (rootIndex == scene->roots_.size()) return false;
    const size_t start = path.size();
    path.resize(start + 2 + depth);
    path[start] = static_cast<uint32_t>(sceneIndex);
    path[start + 1] = static_cast<uint32_t>(rootIndex);
    size_t at = path.size();
    for (const GameObject* o = &object; o->parent_; o = o->parent_) {
        const size_t index = placeIn(o->parent_->children_, o);
        if (index == o->parent_->children_.size()) return false;
        path[--at] = static_cast<uint32_t>(index + 1);
    }
    return true;
}

void SceneManager::UnloadAll() {
    // An OnDestroy may create objects; they are destroyed in the next pass. The torn-down
    // objects are kept until Clear(), so that an OnDestroy may still look at the others.
    constexpr int kMaxPasses = 16;
    for (int pass = 0;; ++pass) {
        std::vector<std::unique_ptr<GameObject>> roots;
        for (auto& scene : scenes_) {
            for (auto& root : scene->roots_) roots.push_back(std::move(root));
            scene->roots_.clear();
        }
        for (auto& root : survivors_->roots_) roots.push_back(std::move(root));
        survivors_->roots_.clear();
        if (Engine* engine = Engine::Current()) engine->NoteHierarchyMove();
        if (roots.empty()) return;
        if (pass == kMaxPasses) {
            log::Error("Shutdown: objects kept creating objects while being destroyed; " +
                       std::to_string(roots.size()) + " deleted without OnDestroy");
            return;
        }
        // Out of their scenes' lists now; their scene pointers stay valid until Clear().
        for (auto& root : roots) {
            Lifecycle::Teardown(*root);
            unloaded_.push_back(std::move(root));
        }
    }
}

void SceneManager::Clear() {
    unloaded_.clear();
    scenes_.clear();
    survivors_->roots_.clear();
}

}  // namespace engine
