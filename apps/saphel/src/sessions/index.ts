// What the other apps may use of the sessions: the peer store, peer messages, session health and the chat parts.
export { SessionNotices } from "./SessionNotices";
export { PendingPayload, SerializedPayload } from "./peerMessage";
export { MAX_JOINED_LENGTH } from "./messageChunking";
export { packBytes, packText, PACKING, PackedTextError, unpackBytes, unpackText } from "./packedText";
export { packBytesOffThread } from "./packWorker";
export { UnpackedData, unpackedText } from "./packedStream";
export type { ChatMessage, MessageHandler, PeerInfo, PeerMessage, SessionStatus } from "./peerMessage";
export { relayLostText } from "./sessionHealth";
export type { SessionHealth } from "./sessionHealth";
export { useChatComposer } from "./useChatComposer";
export { useP2PStore } from "./useP2PStore";
export { useScrollToLatest } from "./useScrollToLatest";
export { useSessionHealth } from "./useSessionHealth";
export { endedText } from "./sessionHealth";
export { forEachSession } from "./eachSession";
