// Recorded-data transfer: the header, 1024-byte blocks, sequence numbers, repeats.
#include "sim_fixture.h"

namespace aq50::test {
namespace {

class SimTransfer : public SimTest {
 protected:
  // Fetches every block of the announced size; keeps each frame and their sequence numbers.
  Bytes Blocks(std::size_t size) {
    Bytes data;
    while (data.size() < size) {
      const Bytes frame = port->Exchange(0x41, 0x06);
      const ReplyView v(frame);
      EXPECT_TRUE(v.wellFormed());
      if (!v.wellFormed()) break;
      EXPECT_EQ(v.cmd(), 0x41);
      EXPECT_EQ(v.lengthField(), std::min<std::size_t>(1024, size - data.size()));
      sequence.push_back(v.status());
      const Bytes part = v.data();
      data.insert(data.end(), part.begin(), part.end());
    }
    return data;
  }

  std::vector<uint8_t> sequence;  // block numbers in the order received, across transfers
};

TEST_F(SimTransfer, SendsTheRecordsInNumberedBlocks) {
  SimOptions o;
  o.records = 2000;
  Start(o);

  const Bytes table = Table();
  const Bytes header = TransferHeader(0);
  EXPECT_EQ(Le16(header, 56), 2000);   // last data number
  EXPECT_EQ(Le16(header, 58), 12000);  // bytes about to be sent
  EXPECT_EQ(Le16(header, 60), 12000);  // bytes held
  EXPECT_EQ(Le32(header, 12), 0U);
  EXPECT_EQ(Le64(header, 2), Le64(table, 2));  // start time of the recording
  EXPECT_EQ(Slice(header, 45, 4), Slice(table, 45, 4));
  EXPECT_EQ(Le16(header, 62), 1124);
  // The preloaded recording ran at 60 s and its last record lies in the past.
  EXPECT_EQ(Le16(header, 0), 60);
  EXPECT_LE(Le64(header, 2) + 2000 * 60, ControlNumber("get clock"));

  EXPECT_EQ(Blocks(12000), PatternBytes(0, 2000));
  ASSERT_EQ(sequence.size(), 12U);
  // Past the last block there is nothing more to send.
  EXPECT_EQ(ReplyView(port->Exchange(0x41, 0x06)).status(), 0x15);

  // Only the most recent records when fewer are asked for.
  const Bytes last10 = TransferHeader(10);
  EXPECT_EQ(Le16(last10, 58), 60);
  EXPECT_EQ(Le16(last10, 60), 12000);
  EXPECT_EQ(Blocks(60), PatternBytes(1990, 2000));

  // Another full transfer: its numbers carry on, wrapping past 0xFF.
  TransferHeader(0);
  EXPECT_EQ(Blocks(12000), PatternBytes(0, 2000));
  ASSERT_EQ(sequence.size(), 25U);
  for (std::size_t i = 1; i < sequence.size(); ++i) {
    EXPECT_EQ(sequence[i], static_cast<uint8_t>(sequence[i - 1] + 1)) << "block " << i;
  }
  EXPECT_NE(sequence.front(), 0) << "the numbering should not start at zero";
}

TEST_F(SimTransfer, AskingAgainRepeatsTheSameBlock) {
  SimOptions o;
  o.records = 500;  // 3000 bytes: 1024 + 1024 + 952
  Start(o);
  TransferHeader(0);
  const Bytes first = port->Exchange(0x41, 0x06);
  const Bytes again = port->Exchange(0x41, 0x15);
  EXPECT_EQ(again, first);
  const Bytes second = port->Exchange(0x41, 0x06);
  EXPECT_EQ(ReplyView(second).status(), static_cast<uint8_t>(ReplyView(first).status() + 1));
  EXPECT_EQ(ReplyView(second).data(), Slice(PatternBytes(0, 500), 1024, 1024));
}

TEST_F(SimTransfer, EmptyMemoryAnnouncesNothing) {
  Start();
  const Bytes header = TransferHeader(0);
  EXPECT_EQ(Le16(header, 58), 0);
  EXPECT_EQ(Le16(header, 60), 0);
  EXPECT_EQ(ReplyView(port->Exchange(0x41, 0x06)).status(), 0x15);
}

}  // namespace
}  // namespace aq50::test
