// The game's own "leave the game?" question: a veil over the running scene, a wooden
// card with the question in the game's font and two large buttons, Yes and No. It
// takes every touch while it shows and answers once: a tap on a button, Enter (yes)
// or Back (no); then it goes. A scene that ends under it answers no.
#pragma once
#include <functional>
#include <string>

#include "base/Math.h"
#include "scene/Layer.h"

namespace yard {
class Label;
class Sprite;
}  // namespace yard

class LeaveQuestion : public yard::Layer {
public:
    using Answer = std::function<void(bool yes)>;
    static constexpr int kZOrder = 100000;  // above everything a scene draws
    static constexpr const char* kFont = "Robaga Rounded Bold.ttf";

    // Adds the question to the running scene; nullptr when no scene runs. The answer
    // comes later, from the frame step that sees the tap or key.
    static LeaveQuestion* show(const std::string& question, Answer answer);
    static LeaveQuestion* create(const std::string& question, Answer answer) {
        return yard::makeObject<LeaveQuestion>(question, std::move(answer));
    }
    using yard::Layer::init;
    bool init(const std::string& question, Answer reply);

    // Removes the question and calls the answer (only the first call counts).
    void answer(bool yes);
    bool isAnswered() const { return answered_; }
    // The buttons' boxes in the scene's design units (for tests and tools).
    yard::Rect yesBox() const;
    yard::Rect noBox() const;
    const std::string& question() const { return question_; }

    void onExit() override;
    std::string className() const override { return "LeaveQuestion"; }

private:
    yard::Sprite* button(const char* text, yard::Color3B top, yard::Color3B bottom, float x, float y);
    yard::Rect worldBox(const yard::Sprite* s) const;
    yard::Sprite* buttonAt(yard::Vec2 world) const;

    std::string question_;
    Answer answer_;
    bool answered_ = false;
    bool armed_ = false;             // a key went down while the question showed
    yard::Node* content_ = nullptr;  // card and buttons, squeezed like the scenes on the wide layout
    yard::Sprite* yes_ = nullptr;
    yard::Sprite* no_ = nullptr;
    yard::Sprite* pressed_ = nullptr;  // the button under the touch that began on it
};
