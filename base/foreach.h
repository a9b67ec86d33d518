// Preprocessor iteration over a macro's arguments, for declarations that name each member once.
//   TIVRAK_FOR_EACH_LIST(F, a, b, c)          -> F(a), F(b), F(c)
//   TIVRAK_FOR_EACH_LIST_WITH(F, x, a, b)     -> F(x, a), F(x, b)
// Up to 342 arguments: each rescan TIVRAK_PP_EXPAND_ makes takes one step of the recursion.
#pragma once

#define TIVRAK_PP_EXPAND_(...) \
  TIVRAK_PP_EXPAND4_(TIVRAK_PP_EXPAND4_(TIVRAK_PP_EXPAND4_(TIVRAK_PP_EXPAND4_(__VA_ARGS__))))
#define TIVRAK_PP_EXPAND4_(...) \
  TIVRAK_PP_EXPAND3_(TIVRAK_PP_EXPAND3_(TIVRAK_PP_EXPAND3_(TIVRAK_PP_EXPAND3_(__VA_ARGS__))))
#define TIVRAK_PP_EXPAND3_(...) \
  TIVRAK_PP_EXPAND2_(TIVRAK_PP_EXPAND2_(TIVRAK_PP_EXPAND2_(TIVRAK_PP_EXPAND2_(__VA_ARGS__))))
#define TIVRAK_PP_EXPAND2_(...) \
  TIVRAK_PP_EXPAND1_(TIVRAK_PP_EXPAND1_(TIVRAK_PP_EXPAND1_(TIVRAK_PP_EXPAND1_(__VA_ARGS__))))
#define TIVRAK_PP_EXPAND1_(...) __VA_ARGS__
#define TIVRAK_PP_PARENS_ ()

#define TIVRAK_FOR_EACH_LIST(macro, ...) \
  __VA_OPT__(TIVRAK_PP_EXPAND_(TIVRAK_FOR_EACH_LIST_STEP_(macro, __VA_ARGS__)))
#define TIVRAK_FOR_EACH_LIST_STEP_(macro, first, ...) \
  macro(first) __VA_OPT__(, TIVRAK_FOR_EACH_LIST_AGAIN_ TIVRAK_PP_PARENS_(macro, __VA_ARGS__))
#define TIVRAK_FOR_EACH_LIST_AGAIN_() TIVRAK_FOR_EACH_LIST_STEP_

#define TIVRAK_FOR_EACH_LIST_WITH(macro, fixed, ...) \
  __VA_OPT__(TIVRAK_PP_EXPAND_(TIVRAK_FOR_EACH_LIST_WITH_STEP_(macro, fixed, __VA_ARGS__)))
#define TIVRAK_FOR_EACH_LIST_WITH_STEP_(macro, fixed, first, ...) \
  macro(fixed, first)                                             \
      __VA_OPT__(, TIVRAK_FOR_EACH_LIST_WITH_AGAIN_ TIVRAK_PP_PARENS_(macro, fixed, __VA_ARGS__))
#define TIVRAK_FOR_EACH_LIST_WITH_AGAIN_() TIVRAK_FOR_EACH_LIST_WITH_STEP_
