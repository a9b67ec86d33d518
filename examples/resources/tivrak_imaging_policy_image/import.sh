# An image policy is imported by its ID, the ID of its policy set and the contract, separated by
# colons: `POLICY_ID:POLICY_SET_ID:CONTRACT_ID`.
terraform import tivrak_imaging_policy_image.example product-photos:8f3c2a71-5b0e-4d6f-9a12-3c4b5d6e7f80:1-ABCDE
