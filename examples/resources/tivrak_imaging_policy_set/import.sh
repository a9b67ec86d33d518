# A policy set is imported by its ID and its contract, separated by a colon:
# `POLICY_SET_ID:CONTRACT_ID`.
terraform import tivrak_imaging_policy_set.example 8f3c2a71-5b0e-4d6f-9a12-3c4b5d6e7f80:ctr_1-ABCDE
