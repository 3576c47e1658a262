#include "tests/bench/mainmodule/PlantMaster.h"

#include <algorithm>
#include <cstring>

namespace mainmodule {

namespace {
// The editor's database image: 32 directory records of 256 bytes, 512 point
// records of 64, 16 module records and 32 alarm-block records of 16, 8
// group records of 64, and the 1792-byte general record.
constexpr size_t kImageBlock = 1024;
constexpr size_t kDirectories = 0, kDirectorySize = 256;
constexpr size_t kPointsBlock = 8, kModulesBlock = 40;
constexpr size_t kBlockRecords = 41216, kBlockRecordSize = 16, kBlockOwner = 9;
constexpr size_t kGroups = 41728, kGroupSize = 64, kGroupName = 0, kGroupNameSize = 16, kGroupEnabled = 32;
constexpr size_t kGeneral = 42240;

// The directory the editor keeps for autonomous operation: the 32nd.
constexpr size_t kAutonomousDirectory = 31;

// This bench's reading of how the main module composes block 0x30 (the
// layout the module parses) from the records the editor sent it: the
// general record's P2 settings from its byte 880 on land at byte 256, its
// first 112 bytes (site name, serial ports, shifts, port protocols) at byte
// 768, the group names and enabled flags after them.
struct Span {
  size_t from, to, size;
};
constexpr Span kGeneralSpans[] = {{880, 256, 432}, {0, 768, 112}};
// Texts whose bound in the block reaches past their room in the record:
// the main module ends each with a zero before the next field.
constexpr size_t kTextEnds[] = {319, 351, 383, 447, 511, 605};
}  // namespace

std::map<int, Block> P2BlocksOfImage(const uint8_t* image) {
  std::map<int, Block> blocks;
  for (int n = 0; n < 32; ++n) {
    const uint8_t* b = image + (kPointsBlock + size_t(n)) * kImageBlock;
    blocks[n] = Block(b, b + kImageBlock);
  }
  const uint8_t* expander = image + kModulesBlock * kImageBlock;
  blocks[0x20] = Block(expander, expander + kImageBlock);

  Block dir(kImageBlock, 0);
  const uint8_t* directory = image + kDirectories + kAutonomousDirectory * kDirectorySize;
  std::copy(directory, directory + kDirectorySize, dir.begin());
  for (const Span& s : kGeneralSpans) std::copy_n(image + kGeneral + s.from, s.size, dir.begin() + long(s.to));
  for (size_t end : kTextEnds) dir[end] = 0;
  for (size_t g = 0; g < 8; ++g) {
    const uint8_t* group = image + kGroups + g * kGroupSize;
    std::copy_n(group + kGroupName, kGroupNameSize, dir.begin() + long(880 + 16 * g));
    dir[1008 + g] = group[kGroupEnabled];
  }
  blocks[0x30] = dir;
  return blocks;
}

std::vector<int> BlocksOfSlot(const uint8_t* image, int slot) {
  std::vector<int> blocks;
  for (int b = 0; b < 32; ++b)
    if (image[kBlockRecords + size_t(b) * kBlockRecordSize + kBlockOwner] == slot) blocks.push_back(b);
  return blocks;
}

PlantMaster::PlantMaster(MainModule& mm, uint8_t address) : mm_(mm), address_(address) {}

PlantMaster::~PlantMaster() { Stop(); }

void PlantMaster::SetOwnPoint(int offset, int16_t value, uint8_t state) {
  std::lock_guard<std::mutex> lock(mutex_);
  uint8_t* r = own_.data() + 8 * offset;
  r[0] = uint8_t(uint16_t(value) >> 8);
  r[1] = uint8_t(value);
  r[2] = state;
}

void PlantMaster::Start(std::vector<int> blocks, int pauseMs) {
  Stop();
  running_ = true;
  thread_ = std::thread([this, blocks = std::move(blocks), pauseMs] {
    while (running_) {
      Round(blocks);
      if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
  });
}

void PlantMaster::Stop() {
  running_ = false;
  if (thread_.joinable()) thread_.join();
}

void PlantMaster::Round(const std::vector<int>& blocks) {
  // The main module's own points go out as its answer for block 0: address
  // 0, Arg1 the block. This bench's reading of how the main module makes
  // the values of its block known to the other modules on the bus.
  std::vector<uint8_t> own;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    own = own_;
  }
  mm_.Send(0x00, 0xB0, 0, 0, own.data(), 1);
  auto status = mm_.ReadStatus(address_);
  if (!status) return;
  if (*status & 0x0001) {
    for (int b : blocks) {
      auto r = mm_.Request(address_, 0x30, uint8_t(b), 0);
      if (!r || r->command != 0xB0 || r->arg1 != b || r->data.size() < 128) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      answers_.push_back({b, r->data, Clock::now()});
      changed_.notify_all();
    }
  }
  // Bit 9 stays set while requests are queued; sixteen at most are.
  for (int i = 0; i < 16 && (*status & 0x0200); ++i) {
    auto r = mm_.Request(address_, 0x20, 0, 0);
    if (!r || r->command != 0xA0) break;
    uint16_t word = uint16_t((r->arg1 << 8) | r->arg2);
    if (word == 0) break;
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(word);
    changed_.notify_all();
  }
}

namespace {
PointRecord RecordOf(const std::vector<uint8_t>& records, int offset) {
  const uint8_t* p = records.data() + 8 * offset;
  return PointRecord{int16_t((p[0] << 8) | p[1]), p[2], p[3], p[4]};
}
}  // namespace

std::optional<PlantMaster::Clock::time_point> PlantMaster::WaitForPoint(
    int point, const std::function<bool(const PointRecord&)>& condition, int timeoutMs, Clock::time_point since) {
  const int block = point / 16, offset = point % 16;
  std::unique_lock<std::mutex> lock(mutex_);
  size_t next = 0;
  std::optional<Clock::time_point> found;
  auto look = [&] {
    for (; next < answers_.size() && !found; ++next) {
      const Answer& a = answers_[next];
      if (a.block == block && a.at >= since && condition(RecordOf(a.records, offset))) found = a.at;
    }
    return found.has_value();
  };
  changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), look);
  return found;
}

bool PlantMaster::WaitForRequest(uint16_t word, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return std::find(requests_.begin(), requests_.end(), word) != requests_.end();
  });
}

}  // namespace mainmodule
