#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene: a name and the top-level objects it owns.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& rootObjects() const { return roots_; }
    // While its builder runs, a scene's components wait: Awake comes for all objects at once
    // when the build is over, so that no Start runs before every Awake.
    bool building() const { return building_; }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Instantiator;
    std::string name_;
    bool building_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
