/*
 * Keeps a map from class name to factory, which static registrar objects fill and scene changes
 * query by name. A factory runs only when createScene() is called, so registering builds no scene.
 * The map is ordered by key, which is why both listings come out sorted.
 */
#include "SceneRegistry.h"

#include "base/Log.h"
#include "scene/Layer.h"

SceneRegistry& SceneRegistry::shared() {
    static SceneRegistry registry;  // built on first use: registrars may run in any order
    return registry;
}

bool SceneRegistry::add(const std::string& className, Factory factory) {
    if (className.empty() || !factory) return false;
    // emplace leaves an existing entry untouched and reports false in second, which is how a
    // duplicate is detected.
    if (!factories_.emplace(className, std::move(factory)).second) {
        yard::logWarning("scene class %s registered twice; the first one stays", className.c_str());
        return false;
    }
    return true;
}

bool SceneRegistry::has(const std::string& className) const { return factories_.count(className) != 0; }

yard::Scene* SceneRegistry::createScene(const std::string& className) const {
    auto it = factories_.find(className);
    return it == factories_.end() ? nullptr : it->second();
}

std::vector<std::string> SceneRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, factory] : factories_) out.push_back(name);
    return out;
}

std::string SceneRegistry::namesText() const {
    std::string out;
    for (const auto& [name, factory] : factories_) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out.empty() ? "(none)" : out;
}
