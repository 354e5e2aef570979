#include "systems/win32/WinHttpDuelLink.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "systems/win32/Widen.h"

namespace platform {

namespace {

// A text message longer than this is cut here, one character past it, so
// that the game still sees it is too long without the link holding all of
// what a hostile peer sends.
constexpr std::size_t longestKept = 4096;

// Closes a WinHTTP handle when it goes out of scope.
class HttpHandle {
public:
    HttpHandle() = default;
    explicit HttpHandle(HINTERNET handle) : handle_(handle) {}
    ~HttpHandle() { reset(); }
    HttpHandle(const HttpHandle&) = delete;
    HttpHandle& operator=(const HttpHandle&) = delete;
    HttpHandle& operator=(HINTERNET handle) {
        reset();
        handle_ = handle;
        return *this;
    }
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void reset() {
        if (handle_) WinHttpCloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HINTERNET handle_ = nullptr;
};

// What WinHTTP's status flags say about a certificate it refused.
std::string certificateTrouble(DWORD flags) {
    if (flags & (WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA | WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED)) {
        return "its certificate is not trusted";
    }
    if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID) return "its certificate is for another name";
    if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID) return "its certificate has expired or is not valid yet";
    if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED) return "its certificate's revocation could not be checked";
    return "its certificate is not valid";
}

// secureFailure: the flags WinHTTP reported about the server's certificate,
// if any.
std::string reason(DWORD error, DWORD secureFailure) {
    switch (error) {
        case ERROR_WINHTTP_CANNOT_CONNECT:
            return "connection refused";
        case ERROR_WINHTTP_TIMEOUT:
        case WSAETIMEDOUT:  // Wine's word for the same
            return "no answer in time";
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
            return "no such host";
        case ERROR_WINHTTP_CONNECTION_ERROR:
        case WSAECONNRESET:
            return "the connection was broken";
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
            if (secureFailure) return certificateTrouble(secureFailure);
            // Wine's WinHTTP refuses a certificate with the handshake's own
            // error and no flags, so the two cannot be told apart there.
            return error == ERROR_WINHTTP_SECURE_FAILURE ? "its certificate is not valid"
                                                         : "its certificate is not trusted, or the secure handshake failed";
        default:
            return "WinHTTP error " + std::to_string(error);
    }
}

// What a failed request step says about the server.
std::string failedStep(DWORD error) {
    switch (error) {
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
            return "find";
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
            return "make a secure connection to";
        default:
            return "reach";
    }
}

// Windows tells why it refused a certificate through the status callback,
// just before the request fails; the context is where the flags go.
void CALLBACK noteSecureFailure(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
    if (status == WINHTTP_CALLBACK_STATUS_SECURE_FAILURE && context && info && length >= sizeof(DWORD)) {
        *reinterpret_cast<DWORD*>(context) |= *static_cast<const DWORD*>(info);
    }
}

}  // namespace

struct WinHttpDuelLink::Impl {
    explicit Impl(net::DuelInbox& inbox) : inbox(inbox) {}

    net::DuelInbox& inbox;
    HttpHandle session;
    HttpHandle connection;
    HttpHandle socket;
    std::thread receiver;
    std::thread sender;
    HANDLE receiverDone = nullptr;  // set when the receiver has stopped
    DWORD secureFailure = 0;        // why the server's certificate was refused

    std::mutex mutex;  // guards what follows
    std::condition_variable outboxReady;
    std::deque<std::string> outbox;
    bool shutdownAsked = false;  // by close(): a close frame after the outbox
    bool stopping = false;       // the link is being destroyed

    // The server's close code and reason, once its close frame came.
    net::LinkClose closeStatus() {
        USHORT status = 0;
        char reason[WINHTTP_WEB_SOCKET_MAX_CLOSE_REASON_LENGTH] = {};
        DWORD length = 0;
        if (WinHttpWebSocketQueryCloseStatus(socket.get(), &status, reason, sizeof reason, &length) != NO_ERROR) {
            return {};
        }
        return {status, std::string(reason, std::min<DWORD>(length, sizeof reason))};
    }

    // The receiving thread: whole text messages, until the server's close
    // frame or an error.
    void receive() {
        net::LinkClose how;
        std::string message;
        char buffer[4096];
        for (;;) {
            DWORD got = 0;
            WINHTTP_WEB_SOCKET_BUFFER_TYPE type{};
            if (WinHttpWebSocketReceive(socket.get(), buffer, sizeof buffer, &got, &type) != NO_ERROR) break;
            if (type == WINHTTP_WEB_SOCKET_CLOSE_BUFFER_TYPE) {
                how = closeStatus();
                break;
            }
            if (type != WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE &&
                type != WINHTTP_WEB_SOCKET_UTF8_FRAGMENT_BUFFER_TYPE) {
                continue;  // binary frames mean nothing to the game
            }
            if (message.size() <= longestKept) {
                message.append(buffer, std::min<std::size_t>(got, longestKept + 1 - message.size()));
            }
            if (type == WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE) {
                inbox.arrived(std::move(message));
                message.clear();
            }
        }
        inbox.ended(std::move(how));
        SetEvent(receiverDone);
    }

    // The sending thread: WinHTTP allows one send at a time, so every send
    // and the close frame go out from here, in order.
    void sendAll() {
        std::unique_lock lock(mutex);
        for (;;) {
            outboxReady.wait(lock, [this] { return !outbox.empty() || shutdownAsked || stopping; });
            if (!outbox.empty()) {
                std::string line = std::move(outbox.front());
                outbox.pop_front();
                lock.unlock();
                const DWORD error =
                    WinHttpWebSocketSend(socket.get(), WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE, line.data(),
                                         static_cast<DWORD>(line.size()));
                lock.lock();
                if (error != NO_ERROR) outbox.clear();  // the receiver sees the end
                continue;
            }
            break;
        }
        lock.unlock();
        // Shutdown, not Close: it sends our close frame and leaves the
        // receiver to get the server's answer cleanly (a Close while another
        // thread waits in Receive makes both fail).
        WinHttpWebSocketShutdown(socket.get(), WINHTTP_WEB_SOCKET_SUCCESS_CLOSE_STATUS, nullptr, 0);
    }
};

WinHttpDuelLink::WinHttpDuelLink(const net::RoomLink& server, const std::string& code, std::function<void()> wake,
                                 std::chrono::milliseconds timeout)
    : DesktopDuelLink(server, std::move(wake)), impl_(std::make_unique<Impl>(inbox_)) {
    Impl& s = *impl_;
    const std::string& where = this->where();
    const auto fail = [&](const std::string& step, DWORD error) {
        throw net::DuelConnectError("cannot " + step + " the duel server " + where + ": " + reason(error, s.secureFailure));
    };

    s.session = WinHttpOpen(L"petaricons", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                            WINHTTP_NO_PROXY_BYPASS, 0);
    if (!s.session) fail("reach", GetLastError());
    // Finding, reaching and answering are each bounded by the timeout.
    const int limit = static_cast<int>(timeout.count());
    WinHttpSetTimeouts(s.session.get(), limit, limit, limit, limit);
    s.connection = WinHttpConnect(s.session.get(), widen(server.host).c_str(), server.port, 0);
    if (!s.connection) fail("reach", GetLastError());
    HttpHandle request(WinHttpOpenRequest(s.connection.get(), L"GET", widen(net::roomPath(code)).c_str(), nullptr,
                                          WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                          server.secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request) fail("reach", GetLastError());
    DWORD_PTR flagsGoHere = reinterpret_cast<DWORD_PTR>(&s.secureFailure);
    WinHttpSetOption(request.get(), WINHTTP_OPTION_CONTEXT_VALUE, &flagsGoHere, sizeof flagsGoHere);
    WinHttpSetStatusCallback(request.get(), noteSecureFailure, WINHTTP_CALLBACK_FLAG_SECURE_FAILURE, 0);
    // Waiting for the answer's headers has a limit of its own (90 s unless
    // set).
    DWORD answerLimit = static_cast<DWORD>(limit);
    WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &answerLimit, sizeof answerLimit);
    if (!WinHttpSetOption(request.get(), WINHTTP_OPTION_UPGRADE_TO_WEB_SOCKET, nullptr, 0)) {
        fail("join a room on", GetLastError());
    }
    if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
        const DWORD error = GetLastError();
        fail(failedStep(error), error);
    }
    if (!WinHttpReceiveResponse(request.get(), nullptr)) fail("join a room on", GetLastError());
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
        fail("join a room on", GetLastError());
    }
    if (status != HTTP_STATUS_SWITCH_PROTOCOLS) {
        throw net::DuelConnectError("cannot join a room on the duel server " + where + ": it answered HTTP " +
                               std::to_string(status));
    }
    // A room may wait long for its second player: no time limit on reading.
    WinHttpSetTimeouts(request.get(), limit, limit, limit, 0);
    s.socket = WinHttpWebSocketCompleteUpgrade(request.get(), 0);
    if (!s.socket) fail("join a room on", GetLastError());
    request.reset();

    s.receiverDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!s.receiverDone) throw net::DuelConnectError("cannot start the duel link: error " + std::to_string(GetLastError()));
    s.receiver = std::thread([&s] { s.receive(); });
    s.sender = std::thread([&s] { s.sendAll(); });
}

WinHttpDuelLink::~WinHttpDuelLink() {
    Impl& s = *impl_;
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
    }
    s.outboxReady.notify_all();
    s.sender.join();  // its last act is our close frame
    // The server answers the close frame at once; one that does not is cut
    // off, which also ends the receiver's wait.
    if (WaitForSingleObject(s.receiverDone, 2000) == WAIT_OBJECT_0) {
        WinHttpWebSocketClose(s.socket.get(), WINHTTP_WEB_SOCKET_SUCCESS_CLOSE_STATUS, nullptr, 0);
    }
    s.socket.reset();
    s.receiver.join();
    CloseHandle(s.receiverDone);
}

void WinHttpDuelLink::send(std::string_view line) {
    Impl& s = *impl_;
    {
        std::lock_guard lock(s.mutex);
        if (s.shutdownAsked) return;
        s.outbox.emplace_back(line);
    }
    s.outboxReady.notify_one();
}

void WinHttpDuelLink::close() {
    Impl& s = *impl_;
    {
        std::lock_guard lock(s.mutex);
        s.shutdownAsked = true;
    }
    s.outboxReady.notify_one();
}

}  // namespace platform
