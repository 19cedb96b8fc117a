// Image buttons and the menu that holds them. An item has a normal and a selected
// picture, a tag and a tap callback. The menu claims a touch that begins on an
// enabled, visible item (the top one where items overlap), shows that item's
// selected picture while the finger is on it, and calls it back when the touch
// ends on it. Like a layer, the menu's origin sits at the window centre, so item
// positions are offsets from the centre. Its opacity carries to its items.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene/Layer.h"

namespace yard {

class Texture;
class TouchListener;
struct Touch;

class MenuItemImage : public Node {
public:
    using Callback = std::function<void(MenuItemImage* item)>;
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile, Callback cb) {
        return makeObject<MenuItemImage>(normalFile, selectedFile, std::move(cb));
    }
    bool init() override { return init("", "", nullptr); }
    bool init(const std::string& normalFile, const std::string& selectedFile, Callback cb);

    // Changes a picture by file name; the size follows the normal picture.
    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    const std::string& normalImage() const { return normalFile_; }
    const std::string& selectedImage() const { return selectedFile_; }
    void setCallback(Callback cb) { callback_ = std::move(cb); }

    // A disabled item ignores touches and drops a selection in progress.
    void setEnabled(bool e);
    bool isEnabled() const { return enabled_; }
    void selected() { selected_ = true; }
    void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    // Calls the callback (what a completed tap does).
    void activate();

    void draw(Renderer& r, const Affine& toTarget, uint8_t opacity) override;
    const char* kind() const override { return "MenuItem"; }
    std::string fileName() const override { return normalFile_; }

private:
    std::shared_ptr<Texture> normal_, selectedTex_;
    std::string normalFile_, selectedFile_;
    Callback callback_;
    bool enabled_ = true, selected_ = false;
};

class Menu : public Layer {
public:
    static Menu* create(std::vector<MenuItemImage*> items) { return makeObject<Menu>(std::move(items)); }
    template <class... I>
    static Menu* create(I*... items) {
        return create(std::vector<MenuItemImage*>{items...});
    }
    bool init() override { return init(std::vector<MenuItemImage*>{}); }
    bool init(const std::vector<MenuItemImage*>& items);

    // A disabled menu claims no touches.
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    // The item being pressed, if any.
    MenuItemImage* pressedItem() const { return pressed_.get(); }

    void onEnter() override;
    void onExit() override;
    const char* kind() const override { return "Menu"; }

private:
    MenuItemImage* itemAt(Vec2 worldPoint) const;
    bool touchBegan(Touch* t);
    void touchMoved(Touch* t);
    void touchEnded(Touch* t);
    void touchCancelled(Touch* t);
    bool stillOver(MenuItemImage* item, Touch* t) const;
    void dropPress();

    bool enabled_ = true;
    TouchListener* listener_ = nullptr;  // kept by the dispatcher while registered
    Ref<MenuItemImage> pressed_;
};

}  // namespace yard
