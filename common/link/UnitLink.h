// The one link interface between an editor's transfer engine and its unit:
// open, send a frame, deliver the bytes received, close, and the link's
// state. The serial port, the modem connection and the TCP client stand
// behind it, so every engine runs on any of them the same way.
#pragma once
#include <atomic>
#include <cstdint>

namespace unitlink {

class UnitLink;

enum class LinkState : uint8_t { Closed, Opening, Open };

// What a link reports. Links call it on their own worker thread; a listener
// hands anything that touches the screen to its user-interface thread.
class LinkListener {
 public:
  virtual ~LinkListener() = default;
  virtual void LinkOpened(UnitLink& link) = 0;
  virtual void LinkClosed(UnitLink& link) = 0;
  // The frame handed to SendFrame has been written.
  virtual void LinkFrameSent(UnitLink& link) {}
  // Bytes as they arrived; a link that assembles its replies itself
  // (DeliversWholeReplies) delivers each whole reply at once.
  virtual void LinkBytes(UnitLink& link, const uint8_t* bytes, int length) = 0;
};

class UnitLink {
 public:
  virtual ~UnitLink() = default;
  // Starts opening; the outcome arrives as LinkOpened. False when opening
  // cannot even start (the caller's deadline covers a link that never opens).
  virtual bool Open() = 0;
  // Hands over one whole frame; replyLength is the length of the reply that
  // completes the exchange. A link busy with the previous frame may drop it:
  // the engine's deadline and resend cover that.
  virtual void SendFrame(const uint8_t* frame, int length, int replyLength) = 0;
  virtual void Close() = 0;
  virtual LinkState State() const = 0;
  // The sends of one frame an engine waits for before it gives up.
  virtual int SendAttempts() const = 0;
  virtual bool DeliversWholeReplies() const { return false; }

  void SetListener(LinkListener* listener) { listener_.store(listener, std::memory_order_release); }
  LinkListener* Listener() const { return listener_.load(std::memory_order_acquire); }

 private:
  std::atomic<LinkListener*> listener_{nullptr};
};

}  // namespace unitlink
