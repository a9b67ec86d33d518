# A user is imported by their identity ID: `IDENTITY_ID`.
terraform import tivrak_iam_user.example A-B-1CN7UZ
