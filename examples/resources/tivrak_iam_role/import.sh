# A role is imported by its ID: `ROLE_ID`.
terraform import tivrak_iam_role.example 123456
