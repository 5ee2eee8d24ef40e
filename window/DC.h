// Device contexts: selection and text measurement, and the client-area context of a window.
#pragma once

#include "foundation/Object.h"
#include "foundation/Platform.h"

namespace KAV {

class GdiObject;

class DC : public Object {
public:
    explicit DC(HDC hdc = nullptr) : hdc(hdc) {}
    DC(const DC&) = delete;
    DC& operator=(const DC&) = delete;

    HDC getHdc() const { return hdc; }
    // Selects the object's handle and answers the one it replaced; null selects nothing.
    HGDIOBJ select(const GdiObject* object);
    // The height of the letter "A" in the selected font; 0 when it cannot be measured.
    int getTextHeight();

protected:
    HDC hdc;
};

// The client-area context of a window, released with the object. A null window gives a null
// context rather than the screen's.
class ClientDC : public DC {
public:
    explicit ClientDC(HWND window);
    ~ClientDC() override;

private:
    HWND hwnd;
};

} // namespace KAV
