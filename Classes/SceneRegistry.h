// The scene classes this build of the game contains, by class name, each with its
// scene factory. Every scene source registers itself, so a scene that is not built
// is simply not offered (to the level board, the runner's --scene, `scene NAME`).
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace yard {
class Scene;
}

class SceneRegistry {
public:
    // Builds a new engine scene holding one new layer of the class; nullptr when the
    // layer's set-up failed.
    using Factory = std::function<yard::Scene*()>;

    static SceneRegistry& shared();

    // A second registration of a name is refused with a warning (the first stays).
    bool add(const std::string& className, Factory factory);
    bool has(const std::string& className) const;
    // A new scene of the class, or nullptr when it is not built or its set-up failed.
    yard::Scene* createScene(const std::string& className) const;
    std::vector<std::string> names() const;  // sorted
    // "A, B, C" for messages that list what is known.
    std::string namesText() const;

private:
    std::map<std::string, Factory> factories_;
};

// Registers a scene class from a static object in its own source file.
struct SceneRegistrar {
    SceneRegistrar(const char* className, SceneRegistry::Factory factory) {
        SceneRegistry::shared().add(className, std::move(factory));
    }
};

// In a scene's .cpp: FARM_REGISTER_SCENE(Cow_Milk); needs Cow_Milk::createScene().
#define FARM_REGISTER_SCENE(Class) \
    static const SceneRegistrar Class##_registrar_(#Class, [] { return Class::createScene(); })
