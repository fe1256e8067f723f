#pragma once

/// The player's accessibility choices, read by anything that draws, moves or captions: one place
/// for every reader (text scaling, captions, the camera, effects that squash, sway or pulse). The
/// values live in the store ("Captions", "TextSize", "HighContrast", "ReducedMotion") and are read
/// again by Load(), which each scene's HUD or menu canvas calls as it wakes; the setters write
/// through and flush.
class AccessibilityOptions {
  public:
    enum TextSize { Normal = 0, Large = 1, Largest = 2 };

    /// Reads every option from the store (missing keys: captions off, normal text, no high
    /// contrast, full motion). Out-of-range stored values fall back to the default.
    static void Load();

    static bool captions() { return captions_; }
    static int textSize() { return textSize_; }
    static bool highContrast() { return highContrast_; }
    /// True: no camera shake, less camera sway and bob, no pulsing or squashing for show.
    static bool reducedMotion() { return reducedMotion_; }
    /// How much the text grows: 1, 1.25 or 1.5.
    static float textScale();

    static void setCaptions(bool on);
    static void setTextSize(int size);
    static void setHighContrast(bool on);
    static void setReducedMotion(bool on);

    /// Goes up on every change, so appliers can tell when to look again.
    static int revision() { return revision_; }

  private:
    static void Save(const char* key, int value);

    static inline bool captions_ = false;
    static inline int textSize_ = Normal;
    static inline bool highContrast_ = false;
    static inline bool reducedMotion_ = false;
    static inline int revision_ = 0;
};
