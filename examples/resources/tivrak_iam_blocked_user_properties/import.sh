# The blocked properties are imported by the user's identity ID and the group, joined by a colon:
# `IDENTITY_ID:GROUP_ID`.
terraform import tivrak_iam_blocked_user_properties.example A-B-1CN7UZ:12345
