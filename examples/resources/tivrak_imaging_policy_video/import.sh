# A video policy is imported by its ID, the ID of its policy set and the contract, separated by
# colons: `POLICY_ID:POLICY_SET_ID:CONTRACT_ID`.
terraform import tivrak_imaging_policy_video.example product-videos:2d7e9b14-6c3a-4f58-8b01-9e2f3a4b5c6d:1-ABCDE
