// ads/promo/local_promo_server.h
// The promotion host the app runs itself when no --promo-host is given: serves a folder
// (content/promo/) read-only over HTTP on 127.0.0.1, at a port the OS picks, from a
// background thread. Paths that would leave the folder (a ".." segment, a symlink pointing
// out) are refused; only GET and HEAD are answered.
//
// The folder's feeds cannot know the port, so in .xml files "{{promoHost}}" is replaced
// by this server's origin, and "{{storeHosts.NAME}}" by the string `storeHosts[NAME]` of
// the settings. A placeholder without a value is left as it is (a link holding braces is
// refused by the device's allow-list).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace ads {

class LocalPromoServer {
public:
    explicit LocalPromoServer(std::filesystem::path folder, const nlohmann::json& storeHosts = nullptr);
    ~LocalPromoServer();   // stops
    LocalPromoServer(const LocalPromoServer&) = delete;
    LocalPromoServer& operator=(const LocalPromoServer&) = delete;

    // Binds a port and starts serving; returns once requests are answered. False, with one
    // error line logged and kept in error(), when the folder is missing or no port is free.
    // A server starts once; later calls only say whether it is running.
    bool start();
    // Waits for the requests being answered, then closes the port. Safe to call twice.
    void stop();

    int port() const;             // 0 until started
    std::string origin() const;   // "http://127.0.0.1:PORT": the value for the promoHost setting
    // The origin the game reaches this server by, when its requests are routed here from a
    // name of their own (so the URLs the game keeps do not change with the port): what
    // "{{promoHost}}" becomes. Set before start(); default origin().
    void setAddressedAs(std::string origin);
    const std::string& error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ads
