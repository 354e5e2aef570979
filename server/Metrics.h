#pragma once
// What /metrics reports, in Prometheus's text format: connections, rooms,
// messages and bytes relayed, refusals by reason, and the handshake and
// relay latency histograms.

#include <array>
#include <cstdint>
#include <string>

namespace server {

enum class Refusal {
    TooManyConnections,
    TooManyFromAddress,
    RequestTimeout,
    HeaderTooLarge,
    BadRequest,
    BadPath,
    BadMethod,
    BadRoomCode,
    RoomFull,
    Origin,
    BadHandshake,
    MessageTooLarge,
    MessageRate,
    BinaryMessage,
    BadFrame,
    Count
};
std::string_view refusalName(Refusal refusal);

// Seconds, counted into fixed buckets.
class Histogram {
public:
    static constexpr std::array<double, 12> bounds{0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005,
                                                   0.01,   0.025,   0.05,   0.1,   0.5,    1.0};
    void observe(double seconds);
    void render(std::string& out, std::string_view name, std::string_view help) const;

private:
    std::array<std::uint64_t, bounds.size()> counts_{};
    std::uint64_t count_ = 0;
    double sum_ = 0;
};

struct Metrics {
    std::uint64_t connectionsAccepted = 0;
    std::uint64_t websocketsOpened = 0;
    std::uint64_t roomsOpened = 0;
    std::uint64_t roomsPaired = 0;
    std::uint64_t roomsExpired = 0;
    std::uint64_t messagesRelayed = 0;
    std::uint64_t bytesRelayed = 0;
    std::uint64_t httpResponses = 0;
    std::array<std::uint64_t, static_cast<std::size_t>(Refusal::Count)> refusals{};
    Histogram handshake;
    Histogram relay;

    void refuse(Refusal refusal) { ++refusals[static_cast<std::size_t>(refusal)]; }
    std::uint64_t refused(Refusal refusal) const { return refusals[static_cast<std::size_t>(refusal)]; }

    // The gauges are read from the server at the time of the scrape.
    struct Gauges {
        std::size_t connections = 0;
        std::size_t websockets = 0;
        std::size_t rooms = 0;
        std::size_t waitingRooms = 0;
    };
    std::string render(const Gauges& gauges) const;
};

}  // namespace server
