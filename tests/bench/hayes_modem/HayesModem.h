// A simulated Hayes modem for the tests: the editor opens DevicePath() as the
// modem's COM port. In command mode the modem answers each "AT" line ending
// in a carriage return with "OK", and a dial command ("ATD...") with
// "CONNECT 9600", "BUSY", "NO CARRIER" or nothing, as set. After CONNECT it
// carries the bytes unchanged between the editor and a remote line (the
// simulated unit's pseudo-terminal) until HangUp.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class HayesModem {
 public:
  enum class DialAnswer { Connect, Busy, NoCarrier, Silent };

  HayesModem();
  ~HayesModem();
  HayesModem(const HayesModem&) = delete;
  HayesModem& operator=(const HayesModem&) = delete;

  // Opens the pseudo-terminal the editor dials through.
  bool Start();
  const std::string& DevicePath() const { return path_; }
  // The line a call is connected to.
  void SetRemote(const std::string& devicePath);
  void SetDialAnswer(DialAnswer answer);
  // The next "OK" is written in two parts: the first `bytes` bytes, the rest
  // only when ReleaseHeld is called.
  void SplitNextOk(int bytes);
  void ReleaseHeld();
  // Ends a call: back to command mode, the remote line closed.
  void HangUp();

  // Command lines received, without their carriage return.
  std::vector<std::string> Commands() const;
  bool WaitForCommands(size_t n, int boundMs = 5000) const;
  bool InCall() const;
  bool WaitForCall(int boundMs = 5000) const;
  // Bytes carried from the editor to the remote line.
  size_t BytesCarried() const;

 private:
  void Run();
  void Wake();
  void Answer(const std::string& text);
  void Line(const std::string& line);
  void WriteMaster(const std::string& bytes);

  mutable std::mutex m_;
  mutable std::condition_variable cv_;
  std::thread thread_;
  bool stop_ = false;
  int wakeFd_ = -1, master_ = -1, slave_ = -1, remote_ = -1;
  std::string path_, remotePath_;
  DialAnswer dial_ = DialAnswer::Connect;
  int splitOk_ = -1;
  std::string held_;
  bool release_ = false, hangUp_ = false;
  std::string line_;
  std::vector<std::string> commands_;
  size_t carried_ = 0;
};

}  // namespace bench
