// The pause and end commands a bench's page sends, and the bench's reply in words.

export function CommandMessage(command, id, by) {
    return {Command: command, Id: id, By: by};
}

export function ReplyWords(reply) {
    if (reply.Result === "done") return `${reply.Command}: done`;
    return reply.Reason ? `${reply.Command}: refused by the bench: ${reply.Reason}`
                        : `${reply.Command}: refused by the bench`;
}

// The broker's refusal of a publish, from its reason code (MQTT 5).
export function BrokerRefusalWords(command, reasonCode) {
    const reasons = {0x87: "not authorised", 0x90: "topic name invalid", 0x97: "quota exceeded",
                     0x99: "payload format invalid", 0x80: "unspecified error"};
    const reason = reasons[reasonCode] ?? `reason code ${reasonCode}`;
    return `${command}: refused by the broker: ${reason}`;
}

// An id no other page's command shares: the user's name (cut, so the rest always fits the
// bench's 64 characters), the time and a random number.
export function CommandId(by, nowMs, random) {
    return `${(by || "lab-view").slice(0, 40)}-${nowMs.toString(36)}-${Math.floor(random * 1e9).toString(36)}`;
}
