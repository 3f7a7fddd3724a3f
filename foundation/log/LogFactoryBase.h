#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "foundation/log/ILogFactory.h"

namespace Morvant::Log {

// The shape both factories share: loggers by key, created on first request, and the level.
// Create factories with std::make_shared so the loggers they hand out keep them alive.
class LogFactoryBase : public ILogFactory, public std::enable_shared_from_this<LogFactoryBase> {
public:
    using ILogFactory::GetLogger;

    // Key: the type's full name; logger name: the short name.
    std::shared_ptr<ILog> GetLogger(const TypeName& type) override;
    std::shared_ptr<ILog> GetLogger(std::string_view name) override;

    [[nodiscard]] Log::Level Level() const override { return _level; }
    void Level(Log::Level level) override { _level = level; }

protected:
    LogFactoryBase() = default;
    virtual std::unique_ptr<ILog> CreateLogger(const std::string& name) = 0;

    bool inEngine = true;

private:
    std::shared_ptr<ILog> GetOrCreate(std::string_view key, std::string_view name);

    std::unordered_map<std::string, std::unique_ptr<ILog>> repositories;
    Log::Level _level = Log::Level::ALL;
};

}  // namespace Morvant::Log
