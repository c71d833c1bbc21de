// The message box of the race canvas: one text and at most one picture at a time over a dimmed
// race. Every text and picture the game can show is already in it, switched off; showing a
// message switches on what is tagged "DontHide" (the dim, the frame, "Button OK"), then the one
// text and picture. So the texts and pictures are single objects, without children that would
// stay off.
#include <string>
#include <vector>

#include "content/ui/RaceCanvas.h"
#include "content/ui/RacePanels.h"
#include "content/ui/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace content::ui {
namespace {

constexpr glm::vec2 kFrameSize{600.0f, 340.0f};

// One row of the table below. The object name identifies the text in the frame, so it has to stay
// unique there.
struct Message {
    const char* object;
    // None: the text comes from the game server.
    const char* key;
    // What the label is created with; empty for the two server messages, which have no key either.
    const char* text;
};

// Built on the first call and kept for the rest of the program, so the reference stays valid. The
// rows hold plain pointers to string literals, which live just as long.
const std::vector<Message>& Messages() {
    static const std::vector<Message> messages = {
        {"No Connection - Text", "Message No Connection", "No connection to the game server. Please check your internet connection."},
        {"Existing Purchase Pending - Text", "Message Existing Purchase Pending", "An earlier purchase is still being processed. Please try again in a moment."},
        {"Payment Declined - Text", "Message Payment Declined", "The payment was declined. Nothing has been charged."},
        {"Product unavailable - Text", "Message Product Unavailable", "This item is not available right now."},
        {"Purchasing unavailable - Text", "Message Purchasing Unavailable", "Purchases are not possible on this device at the moment."},
        {"Signature invalid - Text", "Message Signature Invalid", "The purchase could not be verified."},
        {"User cancelled - Text", "Message User Cancelled", "The purchase was cancelled."},
        {"Duplicate Transaction - Text", "Message Duplicate Transaction", "This purchase has already been made."},
        {"Ad watched - Text", "Message Ad Watched", "Thanks for watching! Your diamonds have been added."},
        {"Ad skipped - Text", "Message Ad Skipped", "The video was skipped, so there is no reward this time."},
        {"Purchase Succeeded - Text", "Message Purchase Succeeded", "Thank you for your purchase!"},
        {"Purchase Failed - Text", "Message Purchase Failed", "The purchase could not be completed. Nothing has been charged."},
        {"Restore Purchases Succeeded - Text", "Message Restore Purchases Succeeded", "Your purchases have been restored."},
        {"Restore Purchases Failed - Text", "Message Restore Purchases Failed", "Your purchases could not be restored. Please try again later."},
        {"Server Error - Text", nullptr, ""},
        {"Server Info - Text", nullptr, ""},
        {"Restore Purchase Confirmation - Text", "Message Restore Purchase Confirmation", "Restore your earlier purchases?"},
    };
    return messages;
}

struct Picture {
    const char* object;
    const char* glyph;
    glm::vec4 color;
};

// The pictures all lie on the same spot, which works because one at most is on. They take up 22 to
// 86 points from the frame's top, and the texts start at 100.
void AddPictures(engine::GameObject* frame) {
    const Picture pictures[] = {
        {"Succeeded - Image", "✓", {0.3f, 0.72f, 0.36f, 1.0f}},
        {"Cancelled - Image", "×", {0.86f, 0.26f, 0.22f, 1.0f}},
        {"Ad watched - Image", "★", palette::kCyan},
    };
    for (const Picture& picture : pictures) {
        engine::GameObject* image =
            Element(picture.object, frame, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 22.0f}, {64.0f, 64.0f});
        // A radius of 32 is half of the 64 point side, so the square becomes a disc. The glyph
        // goes on the same object and is switched on and off with it.
        AddImage(image, picture.color, 32.0f);
        AddText(image, picture.glyph, {.size = 40.0f, .bold = true});
        image->SetActive(false);
    }
}

void AddTexts(engine::GameObject* frame) {
    for (const Message& message : Messages()) {
        // The texts share one place too, 540 points wide (600 less 60) and from 100 to 240 below
        // the frame's top. A longer message has to fit there once wrapped, clear of the buttons.
        engine::GameObject* object = Element(message.object, frame, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 100.0f},
                                             {kFrameSize.x - 60.0f, 140.0f});
        engine::UiText* label = AddText(object, message.text, {.size = 24.0f, .wrap = true});
        // Without a key the label is not tied to a translation and stays empty until a text is
        // set.
        if (message.key) Localized(label, message.key);
        object->SetActive(false);
    }
}

// The buttons share the bottom edge of the frame. OK covers 100 points to either side of the
// middle; Yes ends 10 points left of it and No begins 10 points right, each 180 wide. OK would
// therefore overlap both, so it must be off while the pair is on.
void AddButtons(engine::GameObject* frame) {
    const glm::vec2 bottom{0.5f, 1.0f};
    // OK itself is left switched on and carries the tag, whereas Yes and No are untagged and off,
    // so an ordinary message does not bring them up.
    PillButton("Button OK", frame, bottom, {0.5f, 1.0f}, {0.0f, -24.0f}, 200.0f, "Button OK", "OK", ButtonStyle::Main)
        ->gameObject()
        ->SetTag(kDontHideTag);
    // The pair that asks before restoring the purchases; OK stands aside meanwhile.
    PillButton("Button Yes", frame, bottom, {1.0f, 1.0f}, {-10.0f, -24.0f}, 180.0f, "Button Yes", "Yes", ButtonStyle::Main)
        ->gameObject()
        ->SetActive(false);
    PillButton("Button No", frame, bottom, {0.0f, 1.0f}, {10.0f, -24.0f}, 180.0f, "Button No", "No",
               ButtonStyle::Secondary)
        ->gameObject()
        ->SetActive(false);
}

}  // namespace

engine::GameObject* BuildMessageBox(engine::GameObject& canvas) {
    engine::GameObject* box = Screen("Screen - Message Box", canvas);
    // The box and the frame need the tag as much as what they hold, since an object does not show
    // while a parent is off.
    box->SetTag(kDontHideTag);
    // Added before the frame, so that it is drawn behind it.
    engine::GameObject* dim = FullElement("Background", box);
    AddImage(dim, palette::kDim);
    dim->SetTag(kDontHideTag);
    engine::GameObject* frame = Element("Frame", box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, kFrameSize);
    AddImage(frame, glm::vec4(0.063f, 0.082f, 0.133f, 0.97f), kCornerRadius + 4.0f);
    frame->SetTag(kDontHideTag);
    AddPictures(frame);
    AddTexts(frame);
    AddButtons(frame);
    // Switching off the box hides everything in it, though the dim, the frame and OK keep their
    // own switches on.
    box->SetActive(false);
    return box;
}

}  // namespace content::ui
