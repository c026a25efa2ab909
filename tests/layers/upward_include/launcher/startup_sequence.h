// The start-up a lower layer must not reach.
