// GuiProperty: the property block of one control, allocated by the GUI
// constructor and deleted by its destructor. The fields keep their order.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/Types.h"

class AnimationPlayer;
class GUI;
class GuiKernelBase;

// Flags (bits of GuiProperty::flags).
enum : std::uint8_t {
    GF_VISIBLE = 0x01,
    GF_ACTIVE = 0x02,      // the update pass runs it
    GF_ENABLED = 0x04,     // takes part in hit testing and dragging
    GF_OWN_HIT_TEST = 0x08,
    GF_HINT_TEST = 0x10,
    GF_FIT = 0x20,         // frames are drawn over the control's size
    GF_DRAGGABLE = 0x40,
};

// State (bits of GuiProperty::state).
enum : std::uint8_t {
    GS_CREATED = 0x01,
    GS_INITIALIZED = 0x02,
    GS_DIRTY = 0x04,
    GS_IN_HIT_TEST = 0x08,
    GS_IN_HINT_TEST = 0x10,
    GS_IN_SET_POSITION = 0x20,
    GS_IN_SET_SIZE = 0x40,
};

// Kinds of a resource binding.
enum : int { BIND_NONE = 0, BIND_TEXTURE = 1, BIND_ANIMATION = 2 };

constexpr int kGuiNameSize = 260;  // 259 characters and the terminator

struct ResourceBinding {
    int createParam = 0;  // the last argument of Create, opaque to the engine
    int kind = BIND_NONE;
    char name[kGuiNameSize] = {};
};

struct MoveStep {
    int dx;
    int dy;
};

class GuiProperty {
public:
    GuiProperty();
    // Deletes the pending controls and the children (each told OnDetach(1)),
    // the move steps and the player.
    ~GuiProperty();
    GuiProperty(const GuiProperty&) = delete;
    GuiProperty& operator=(const GuiProperty&) = delete;

    // First attachment of control: OnInitializeEx, then OnSized and OnShow.
    // 0 when the control refused.
    int InitializeControl(GUI* control);
    // The absolute point lies inside the control's absolute rectangle.
    bool ContainsPoint(int x, int y) const;
    // rect cut to the painter's clip; a change from the cached draw
    // rectangle (or force) reports the old and new areas dirty. 0 without
    // owner or painter, or when nothing is left after the clip.
    int ClipToPainter(const plat::RECT* rect, plat::RECT* out, int force);
    void SetOwnerRecursive(GuiKernelBase* kernel);
    // absolute = parent's absolute + relative, for the whole subtree.
    void UpdateAbsolutePositions();
    // Reports the cached area and the control's current area dirty, then the
    // same for every dirty child.
    void FlushDirty();
    // Refreshes the draw order when the z order changed, then deletes the
    // pending controls.
    void ProcessPending();
    void DeletePending();
    void ClearChildren();

    std::deque<GUI*> children;  // z order: first bottom, last top
    GuiKernelBase* owner = nullptr;
    std::uint8_t flags = GF_VISIBLE | GF_ACTIVE | GF_ENABLED;
    std::uint8_t state = 0;
    int relX = 0;
    int relY = 0;
    int absX = 0;
    int absY = 0;
    int width = 0;
    int height = 0;
    plat::RECT drawRect{0, 0, 0, 0};  // the area last reported to the painter
    char name[kGuiNameSize] = {};
    plat::HCURSOR cursor = nullptr;   // null: the kernel's default
    int userValue = 0;
    ResourceBinding binding;
    int zOrderDirty = 0;
    std::deque<GUI*> pending;         // removed with destroy, deleted later
    std::vector<GUI*> drawOrder;      // the children as the passes walk them
    GUI* parent = nullptr;
    GUI* receiver = nullptr;          // null: events go to the parent
    std::deque<MoveStep> moves;
    std::unique_ptr<AnimationPlayer> player;

    GUI* self = nullptr;              // the control that owns this block
};
