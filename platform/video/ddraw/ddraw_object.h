// The reference counting and interface query that every DirectDraw object
// of this module shares: `Interface` answers for itself and IUnknown, and
// the object goes when its last reference does.
#pragma once

#include <string>

#include "ddraw_settings.h"
#include "win/ddraw.h"

namespace zw::ddraw {

template <class Interface, const IID& kIid>
class RefCounted : public Interface {
  public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == kIid) {
            this->AddRef();
            *object = static_cast<Interface*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        if (refs_ == 0) return 0;
        const ULONG left = --refs_;
        if (left == 0 && destroyed_on_last_release()) {
            log_call("Release " + object_name());
            delete this;
        }
        return left;
    }
    virtual ~RefCounted() = default;

  protected:
    // What the log calls the object ("DirectDraw", "clipper", "primary" ...).
    virtual std::string object_name() const = 0;
    // False for an object another one owns (a flip chain's back buffer).
    virtual bool destroyed_on_last_release() const { return true; }
    ULONG refs_ = 1;
};

} // namespace zw::ddraw
