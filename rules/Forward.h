// Forward declarations of the card rules' types.
#pragma once

class CardAnalyser;
struct BombRunCandidate;
struct CardGroup;
struct CardInfo;
struct HandInfo;
struct JokerCandidate;
struct JokerMap;

