// The part of a peer connection and a data channel that sessions use. The
// web view's own WebRTC and the native adapter both offer it.

export interface SessionDescription {
  type: string;
  sdp: string;
}

/** A candidate in its standard JSON form. */
export interface CandidateRecord {
  candidate: string;
  sdpMid?: string | null;
  sdpMLineIndex?: number | null;
  usernameFragment?: string | null;
}

export interface SessionDataChannel {
  readonly label: string;
  readonly readyState: string;
  send(text: string): void;
  close(): void;
  onopen: ((event: unknown) => void) | null;
  onclose: ((event: unknown) => void) | null;
  onmessage: ((event: { data: unknown }) => void) | null;
  /** Bytes handed to `send` and not yet sent on; absent where the channel cannot tell. */
  readonly bufferedAmount?: number;
  bufferedAmountLowThreshold?: number;
  onbufferedamountlow?: ((event: unknown) => void) | null;
}

export interface CandidateEvent {
  candidate: { candidate: string; toJSON(): CandidateRecord } | null;
}

export interface SessionPeerConnection {
  createOffer(): Promise<SessionDescription>;
  createAnswer(): Promise<SessionDescription>;
  setLocalDescription(description: SessionDescription): Promise<void>;
  setRemoteDescription(description: SessionDescription): Promise<void>;
  addIceCandidate(candidate: CandidateRecord): Promise<void>;
  readonly remoteDescription: SessionDescription | null | undefined;
  readonly connectionState: string;
  close(): void | Promise<void>;
  onicecandidate: ((event: CandidateEvent) => void) | null;
  ondatachannel: ((event: { channel: SessionDataChannel }) => void) | null;
  onconnectionstatechange: ((event?: unknown) => void) | null;
  /** Browser connections only. */
  oniceconnectionstatechange?: ((event?: unknown) => void) | null;
  onicegatheringstatechange?: ((event?: unknown) => void) | null;
  readonly iceConnectionState?: string;
  readonly iceGatheringState?: string;
}

/** Makes the peer connections and channels of one page. */
export interface PeerConnectionFactory {
  createPeerConnection(): Promise<SessionPeerConnection>;
  createDataChannel(connection: SessionPeerConnection, label: string): Promise<SessionDataChannel>;
}

/** Takes the candidate type out of a candidate line: the word after "typ ". */
export function candidateType(candidate: string): string {
  const match = /\btyp (\S+)/.exec(candidate);
  return match ? match[1] : "unknown";
}
