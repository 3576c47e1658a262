// The editor's TCP connection to the unit's P2 module behind the link
// interface: the client socket of the transfer engine, the client thread that
// writes each request frame and reads its reply, and the link that hands the
// frames over between the two.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "common/link/UnitLink.h"

class TClientThread;

// Raised by TClientSocket::Open when the connection cannot be made.
class ESocketError : public std::runtime_error {
 public:
  ESocketError(const std::string& what, int code) : std::runtime_error(what), Code(code) {}
  int Code;
};

// A blocking client socket with the events the engine handles.
class TClientSocket {
 public:
  TClientSocket() = default;
  ~TClientSocket();
  TClientSocket(const TClientSocket&) = delete;
  TClientSocket& operator=(const TClientSocket&) = delete;

  std::string Address;  // dotted IPv4 address
  int Port = 60000;

  // Connects (OnConnecting, then OnConnect); on failure raises OnError with
  // the error code and throws ESocketError.
  void Open();
  // Closes an open socket and raises OnDisconnect. beforeClose runs first
  // (the engine ends its client thread there, while the descriptor is valid).
  void Close();
  bool Active() const { return active_.load(std::memory_order_acquire); }
  int Handle() const { return fd_; }
  // Wakes a thread blocked on the socket (used before joining it).
  void Shutdown();

  std::function<void()> OnConnecting, OnConnect, OnDisconnect, BeforeClose;
  std::function<void(int code)> OnError;

 private:
  int fd_ = -1;
  std::atomic<bool> active_{false};
};

// The request frame and its hand-over flags, between the engine (which
// fills them on every send) and the client thread.
struct TcpHandover {
  std::atomic<uint8_t> SendRequest{0}, Sent{0}, Receiving{0};
  std::atomic<int32_t> FrameLength{0}, ReplyLength{0};
  // A new request: the frame stored, the flags set for the thread.
  void Put(const uint8_t* frame, int length, int replyLength);
  // The thread takes the pending frame: returns its generation (a new Put
  // makes a new one) and copies the frame.
  uint64_t Take(uint8_t* out, int* length);
  uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }

 private:
  std::mutex m_;
  uint8_t frame_[1031] = {};
  std::atomic<uint64_t> generation_{0};
};

// The TCP connection as a link: it opens and closes the client socket, and
// its client thread delivers each whole reply. Seven sends of a frame are
// waited for.
class TcpLink : public unitlink::UnitLink {
 public:
  TcpLink(TClientSocket& socket, std::unique_ptr<TClientThread>& thread) : socket_(socket), thread_(thread) {}
  // Connects the socket (its events report the outcome); false when the
  // connection could not be made.
  bool Open() override;
  void SendFrame(const uint8_t* frame, int length, int replyLength) override;
  void Close() override;
  unitlink::LinkState State() const override;
  int SendAttempts() const override { return 7; }
  bool DeliversWholeReplies() const override { return true; }

  TcpHandover Handover;
  // Told on the client thread when the socket failed (the peer closed the
  // connection, or a read or write failed).
  std::function<void()> OnFailed;

 private:
  TClientSocket& socket_;
  std::unique_ptr<TClientThread>& thread_;
};

// The TCP client thread: runs beside the UI thread while the connection is
// open, owned and joined by the engine.
class TClientThread {
 public:
  static constexpr int kSliceMs = 500;       // a reply paused longer is read again from its start
  static constexpr int kStreamTimeoutMs = 60000;

  // Starts running at once.
  TClientThread(TcpLink& link, TClientSocket& socket);
  ~TClientThread();  // asks the thread to end and joins it
  TClientThread(const TClientThread&) = delete;
  TClientThread& operator=(const TClientThread&) = delete;

  void Terminate();
  bool Terminated() const { return terminated_.load(std::memory_order_acquire); }
  // The thread has left its loop.
  bool Finished() const { return finished_.load(std::memory_order_acquire); }
  // Holds the thread between passes (replaces suspending it). Holding
  // returns once the thread has stopped touching the socket (bounded).
  void SetPaused(bool paused);
  bool Holding() const { return holding_.load(std::memory_order_acquire); }
  bool Paused() const { return paused_.load(std::memory_order_acquire); }
  // Bytes written or read for the current frame (what the loop counts).
  int ByteCount() const { return count_.load(std::memory_order_acquire); }
  // Wakes the thread for a new request.
  void Wake();
  void Join();

 private:
  void Execute();
  static void SetName();

  TcpLink& link_;
  TClientSocket& socket_;
  std::atomic<bool> terminated_{false}, finished_{false}, paused_{false}, holding_{false};
  std::atomic<int> count_{0};
  int wakeFd_ = -1;
  std::thread thread_;
};
