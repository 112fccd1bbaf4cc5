/*
 * Turns each message into bytes and back. EncodeMessage writes a kind byte and then the fields
 * through TEncoder; DecodeMessage reads the kind and lets DecodeBody read the fields in the same
 * order and check their ranges. A hello of another protocol version is read only as far as its
 * version.
 */
#include "net/Messages.h"

#include "game/Levels.h"
#include "net/NetError.h"

namespace {

// These numbers travel on the wire, so reordering or inserting a kind changes the protocol and
// needs a new ProtocolVersion.
enum TKind : uint8_t { kHello = 1, kGameStart, kReveal, kMove, kGameEnd, kLeave };

// std::visit picks the overload for the message's type. The field order and widths here must match
// DecodeBody, since the bytes carry no field names.
struct TEncoder {
    TWireWriter& Out;
    void operator()(const THello& m) {
        Out.U8(kHello);
        Out.U8(m.Version);
        Out.Text(m.GameVersion);
        Out.U8(static_cast<uint8_t>(m.Role));
        Out.Text(m.Name);
        Out.U8(m.Level);
        Out.U16(m.Games);
    }
    void operator()(const TGameStart& m) {
        Out.U8(kGameStart);
        Out.U16(m.Game);
        Out.Raw(m.Anchor);
    }
    void operator()(const TReveal& m) {
        Out.U8(kReveal);
        Out.U16(m.Game);
        Out.U16(m.Index);
        Out.Raw(m.Link);
    }
    void operator()(const TMove& m) {
        Out.U8(kMove);
        Out.U16(m.Game);
        Out.U16(m.Index);
        Out.U8(m.Steps);
        Out.Raw(m.Position);
        Out.Raw(m.NextLink);
    }
    void operator()(const TGameEnd& m) {
        Out.U8(kGameEnd);
        Out.U16(m.Game);
        Out.Raw(m.Record);
    }
    void operator()(const TLeave& m) {
        Out.U8(kLeave);
        Out.U8(static_cast<uint8_t>(m.Reason));
    }
};

[[noreturn]] void Malformed() {
    throw ENetError("The partner sent a malformed message.");
}

TMessage DecodeBody(uint8_t kind, TWireReader& in) {
    switch (kind) {
    case kHello: {
        THello m;
        m.Version = in.U8();
        // The version comes before the other fields so that it can be read whatever follows. The
        // other members keep their defaults here, so the receiver must check Version before using
        // them.
        if (m.Version != ProtocolVersion) {
            // The rest may have another form: nothing more is read.
            return m;
        }
        m.GameVersion = in.Text(MaxVersionBytes);
        const uint8_t role = in.U8();
        // Checked before the cast, so that a decoded TRole is either Host or Join.
        if (role != uint8_t(TRole::Host) && role != uint8_t(TRole::Join)) {
            Malformed();
        }
        m.Role = static_cast<TRole>(role);
        m.Name = in.Text(MaxNameBytes);
        m.Level = in.U8();
        if (m.Level > PerfectWinsLevel) {
            Malformed();
        }
        m.Games = in.U16();
        if (m.Games == 0) {
            Malformed();
        }
        in.End();
        return m;
    }
    case kGameStart: {
        TGameStart m;
        m.Game = in.U16();
        m.Anchor = in.Fixed<32>();
        in.End();
        return m;
    }
    case kReveal: {
        TReveal m;
        m.Game = in.U16();
        m.Index = in.U16();
        m.Link = in.Fixed<32>();
        in.End();
        return m;
    }
    case kMove: {
        TMove m;
        m.Game = in.U16();
        m.Index = in.U16();
        m.Steps = in.U8();
        m.Position = in.Fixed<32>();
        m.NextLink = in.Fixed<32>();
        in.End();
        return m;
    }
    case kGameEnd: {
        TGameEnd m;
        m.Game = in.U16();
        m.Record = in.Fixed<32>();
        in.End();
        return m;
    }
    case kLeave: {
        const uint8_t reason = in.U8();
        in.End();
        if (reason < uint8_t(TLeaveReason::Ended) || reason > uint8_t(TLeaveReason::GaveUp)) {
            Malformed();
        }
        return TLeave{static_cast<TLeaveReason>(reason)};
    }
    default:
        // Malformed is declared noreturn, which is why this branch needs no return value.
        Malformed();
    }
}

} // namespace

TBytes EncodeMessage(const TMessage& message) {
    TWireWriter out;
    // The encoder holds a reference to out, so the bytes are there after the visit.
    std::visit(TEncoder{out}, message);
    return out.Bytes;
}

TMessage DecodeMessage(std::span<const uint8_t> bytes) {
    TWireReader in(bytes);
    const uint8_t kind = in.U8();
    return DecodeBody(kind, in);
}
