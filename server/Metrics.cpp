/*
 * Renders counters, gauges and histograms in Prometheus's text exposition format. Each metric gets
 * HELP and TYPE lines through header, then value lines through line; refusals form one counter
 * labeled by reason, and histograms emit cumulative buckets, a +Inf bucket, a sum and a count.
 * Gauges come from the caller at render time, counters from the struct's own fields.
 */
#include "server/Metrics.h"

#include <cstdio>

namespace server {

namespace {

void line(std::string& out, std::string_view name, std::string_view labels, double value) {
    char number[64];
    // %.17g prints enough digits for any double to read back exactly, and a whole count such as 42
    // prints as 42.
    std::snprintf(number, sizeof number, "%.17g", value);
    out.append(name).append(labels).append(" ").append(number).append("\n");
}

void header(std::string& out, std::string_view name, std::string_view type, std::string_view help) {
    out.append("# HELP ").append(name).append(" ").append(help).append("\n");
    out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

void single(std::string& out, std::string_view name, std::string_view type, std::string_view help, double value) {
    header(out, name, type, help);
    line(out, name, "", value);
}

}  // namespace

// Count is a sentinel, not a reason; it and any out-of-range value map to "unknown".
std::string_view refusalName(Refusal refusal) {
    switch (refusal) {
        case Refusal::TooManyConnections: return "too_many_connections";
        case Refusal::TooManyFromAddress: return "too_many_from_address";
        case Refusal::RequestTimeout: return "request_timeout";
        case Refusal::HeaderTooLarge: return "header_too_large";
        case Refusal::BadRequest: return "bad_request";
        case Refusal::BadPath: return "bad_path";
        case Refusal::BadMethod: return "bad_method";
        case Refusal::BadRoomCode: return "bad_room_code";
        case Refusal::RoomFull: return "room_full";
        case Refusal::Origin: return "origin";
        case Refusal::BadHandshake: return "bad_handshake";
        case Refusal::MessageTooLarge: return "message_too_large";
        case Refusal::MessageRate: return "message_rate";
        case Refusal::BinaryMessage: return "binary_message";
        case Refusal::BadFrame: return "bad_frame";
        case Refusal::Count: break;
    }
    return "unknown";
}

void Histogram::observe(double seconds) {
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        // Buckets are cumulative: 0.003 s is counted in the seven buckets from 0.005 up, and
        // anything above 1 s only in count_, which render reports as the +Inf bucket.
        if (seconds <= bounds[i]) ++counts_[i];
    }
    ++count_;
    sum_ += seconds;
}

// The _bucket, _sum and _count names are derived from the metric name, as the format requires for
// a histogram.
void Histogram::render(std::string& out, std::string_view name, std::string_view help) const {
    header(out, name, "histogram", help);
    const std::string bucket = std::string(name) + "_bucket";
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        char label[48];
        // %g keeps the bounds short, as in le="0.00025".
        std::snprintf(label, sizeof label, "{le=\"%g\"}", bounds[i]);
        line(out, bucket, label, static_cast<double>(counts_[i]));
    }
    line(out, bucket, "{le=\"+Inf\"}", static_cast<double>(count_));
    line(out, std::string(name) + "_sum", "", sum_);
    line(out, std::string(name) + "_count", "", static_cast<double>(count_));
}

std::string Metrics::render(const Gauges& gauges) const {
    std::string out;
    single(out, "petaricons_connections", "gauge", "Open connections.", static_cast<double>(gauges.connections));
    single(out, "petaricons_websockets", "gauge", "Open WebSocket connections.", static_cast<double>(gauges.websockets));
    single(out, "petaricons_rooms", "gauge", "Open rooms.", static_cast<double>(gauges.rooms));
    single(out, "petaricons_rooms_waiting", "gauge", "Rooms whose opener waits alone.",
           static_cast<double>(gauges.waitingRooms));
    single(out, "petaricons_connections_accepted_total", "counter", "Connections accepted.",
           static_cast<double>(connectionsAccepted));
    single(out, "petaricons_websockets_opened_total", "counter", "WebSocket handshakes completed.",
           static_cast<double>(websocketsOpened));
    single(out, "petaricons_rooms_opened_total", "counter", "Rooms opened.", static_cast<double>(roomsOpened));
    single(out, "petaricons_rooms_paired_total", "counter", "Rooms that a second player joined.",
           static_cast<double>(roomsPaired));
    single(out, "petaricons_rooms_expired_total", "counter", "Rooms that ended with their opener alone.",
           static_cast<double>(roomsExpired));
    single(out, "petaricons_messages_relayed_total", "counter", "Messages relayed between players.",
           static_cast<double>(messagesRelayed));
    single(out, "petaricons_bytes_relayed_total", "counter", "Bytes of messages relayed between players.",
           static_cast<double>(bytesRelayed));
    single(out, "petaricons_http_responses_total", "counter", "HTTP responses sent.",
           static_cast<double>(httpResponses));
    header(out, "petaricons_refusals_total", "counter", "Requests, connections and messages refused, by reason.");
    // One labeled line per reason shares a single HELP and TYPE header; each index is turned back
    // into its Refusal, so reasons appear in enum order.
    for (std::size_t i = 0; i < refusals.size(); ++i) {
        const std::string label = "{reason=\"" + std::string(refusalName(static_cast<Refusal>(i))) + "\"}";
        line(out, "petaricons_refusals_total", label, static_cast<double>(refusals[i]));
    }
    handshake.render(out, "petaricons_handshake_seconds", "Time from accepting a connection to its WebSocket upgrade.");
    relay.render(out, "petaricons_relay_seconds", "Time from reading a message to its being written to the partner.");
    return out;
}

}  // namespace server
