#pragma once
// The rate button: opens the game's page in the app store, a fixed https address, through the
// desktop's URL opener (never a shell).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class Rate : public kv::Component {
public:
    static constexpr const char* kAppId = "com.Tobrisk.Kelvane";
    static std::string storeAddress() { return std::string("https://play.google.com/store/apps/details?id=") + kAppId; }

    static void reflect(kv::TypeBuilder<Rate>& t) { t.op("RateG", &Rate::RateG); }
    void RateG();
};
